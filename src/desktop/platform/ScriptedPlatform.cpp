/*
 * Stands in for the desktop by writing each request into calls and then answering from queues the
 * test has filled. The record is made before an answer is taken, so a request is listed even when
 * its queue is empty. File, save and folder dialogs draw on the same queue, which therefore has to
 * be filled in the order the dialogs will open. Modal dialogs are really shown, and a handler
 * plays the user.
 */
#include "desktop/platform/ScriptedPlatform.h"

#include "system/Paths.h"

#include <QCoreApplication>
#include <QDialog>

namespace quillon {

MessageResult ScriptedPlatform::MessageBox(QWidget *, const std::string &title,
                                           const std::string &text, MessageIcon icon,
                                           MessageButtons buttons) {
    PlatformCall call;
    call.kind = PlatformCall::Kind::Message;
    call.title = title;
    call.text = text;
    call.icon = icon;
    call.buttons = buttons;
    calls.push_back(call);
    // A scripted answer is returned as it stands, without a check that the box has such a button.
    if (!messageAnswers.empty()) {
        const MessageResult answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    return (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel)
               ? MessageResult::Yes
               : MessageResult::Ok;
}

namespace {
std::optional<std::string> TakeFileAnswer(std::deque<std::optional<std::string>> &answers,
                                          const FileDialogSettings &settings) {
    // An empty queue and a queued empty optional both mean cancel, but only the second uses up an
    // entry.
    if (answers.empty())
        return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    // Like the real dialog, add the default extension to a name typed without one.
    if (answer && !settings.defaultExt.empty()) {
        // With the default "TSK", "demo" becomes "demo.TSK" while "demo.old" stays, as any dot in
        // the name counts as an extension.
        const std::string name = ExtractFileName(*answer);
        if (name.find('.') == std::string::npos)
            *answer += "." + settings.defaultExt;
    }
    return answer;
}
} // namespace

std::optional<std::string> ScriptedPlatform::OpenFileDialog(QWidget *,
                                                            const FileDialogSettings &settings) {
    PlatformCall call;
    call.kind = PlatformCall::Kind::OpenFile;
    call.file = settings;
    calls.push_back(call);
    return TakeFileAnswer(fileAnswers, settings);
}

std::optional<std::string> ScriptedPlatform::FolderDialog(QWidget *, const std::string &title,
                                                          const std::string &start) {
    PlatformCall call;
    call.kind = PlatformCall::Kind::Folder;
    call.file.title = title;
    call.file.folder = start;
    calls.push_back(call);
    // Default settings have no extension, so nothing is appended to the folder's name.
    return TakeFileAnswer(fileAnswers, FileDialogSettings{});
}

std::optional<std::string> ScriptedPlatform::SaveFileDialog(QWidget *,
                                                            const FileDialogSettings &settings) {
    PlatformCall call;
    call.kind = PlatformCall::Kind::SaveFile;
    call.file = settings;
    calls.push_back(call);
    return TakeFileAnswer(fileAnswers, settings);
}

std::optional<std::uint32_t> ScriptedPlatform::ColorDialog(QWidget *, std::uint32_t initial) {
    PlatformCall call;
    call.kind = PlatformCall::Kind::Color;
    call.number = static_cast<int>(initial);
    calls.push_back(call);
    if (colorAnswers.empty())
        return std::nullopt;
    auto answer = colorAnswers.front();
    colorAnswers.pop_front();
    return answer;
}

void ScriptedPlatform::ShowHelp(const HelpRequest &request) {
    PlatformCall call;
    call.kind = PlatformCall::Kind::Help;
    call.help = request;
    calls.push_back(call);
}

void ScriptedPlatform::OpenUrl(const std::string &url) {
    PlatformCall call;
    call.kind = PlatformCall::Kind::OpenUrl;
    call.data = url;
    calls.push_back(call);
}

int ScriptedPlatform::RunModal(QDialog *dialog) {
    PlatformCall call;
    call.kind = PlatformCall::Kind::Modal;
    // The record holds a bare pointer and does not own the dialog; it may be followed only while
    // the caller's dialog lives.
    call.dialog = dialog;
    calls.push_back(call);
    dialog->show();
    // Handles the events that showing has queued, so the handler meets a dialog that has already
    // processed them.
    QCoreApplication::processEvents();
    // Without a handler the dialog counts as cancelled.
    int result = QDialog::Rejected;
    if (modalHandler)
        result = modalHandler(dialog);
    // The handler may have closed the dialog itself. It must not delete it, as it is still used
    // here.
    if (dialog->isVisible())
        dialog->hide();
    return result;
}

// Requests for the contents, the open help or the search are skipped; their context of 0 would
// look like a topic.
std::vector<int> ScriptedPlatform::HelpContexts() const {
    std::vector<int> contexts;
    for (const auto &call : calls)
        if (call.kind == PlatformCall::Kind::Help && call.help.kind == HelpRequest::Kind::Topic)
            contexts.push_back(call.help.context);
    return contexts;
}

// Returns copies in call order, which stay valid after Clear() or further calls.
std::vector<PlatformCall> ScriptedPlatform::CallsOf(PlatformCall::Kind kind) const {
    std::vector<PlatformCall> result;
    for (const auto &call : calls)
        if (call.kind == kind)
            result.push_back(call);
    return result;
}

} // namespace quillon
