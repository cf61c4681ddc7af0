// A Platform for tests: records every call and answers dialogs from a script,
// so a window can be driven headless and never blocks.
#pragma once

#include "desktop/platform/Platform.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace quillon {

struct PlatformCall {
    enum class Kind { Message, OpenFile, SaveFile, Folder, Color, Help, OpenUrl, Modal };
    Kind kind = Kind::Message;
    std::string title;
    std::string text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    FileDialogSettings file; // file dialogs: the settings the dialog was shown with
                             // (a folder dialog: its title and start folder)
    HelpRequest help;        // help
    int number = 0;          // colour dialog: the initial colour
    std::string data;        // web address
    QDialog *dialog = nullptr;
};

class ScriptedPlatform : public Platform {
  public:
    // Answers, taken in order. A file or folder dialog without a scripted
    // answer is cancelled; a message box without one answers Ok (or its first button).
    std::deque<std::optional<std::string>> fileAnswers;
    std::deque<MessageResult> messageAnswers;
    std::deque<std::optional<std::uint32_t>> colorAnswers;
    // Runs while a dialog is shown modally; the dialog is visible meanwhile.
    // Without one the dialog is shown, events run, and it is closed.
    std::function<int(QDialog *)> modalHandler;

    std::vector<PlatformCall> calls;

    MessageResult MessageBox(QWidget *parent, const std::string &title, const std::string &text,
                             MessageIcon icon, MessageButtons buttons) override;
    std::optional<std::string> OpenFileDialog(QWidget *parent,
                                              const FileDialogSettings &settings) override;
    std::optional<std::string> SaveFileDialog(QWidget *parent,
                                              const FileDialogSettings &settings) override;
    std::optional<std::string> FolderDialog(QWidget *parent, const std::string &title,
                                            const std::string &start) override;
    std::optional<std::uint32_t> ColorDialog(QWidget *parent, std::uint32_t initial) override;
    void ShowHelp(const HelpRequest &request) override;
    void OpenUrl(const std::string &url) override;
    int RunModal(QDialog *dialog) override;

    std::vector<PlatformCall> CallsOf(PlatformCall::Kind kind) const;
    std::vector<PlatformCall> Messages() const { return CallsOf(PlatformCall::Kind::Message); }
    // The context of every topic asked of the help, in order.
    std::vector<int> HelpContexts() const;
    void Clear() { calls.clear(); }
};

} // namespace quillon
