// What the windows need from the desktop around them: message boxes, file and
// colour dialogs, help, the web browser and modal showing of our own dialogs.
// Windows reach these only through this interface, so a test can answer every
// dialog and see every box without a screen. Texts are UTF-8.
#pragma once

#include "core/Messages.h"

#include <cstdint>
#include <optional>
#include <string>

class QDialog;
class QWidget;

namespace quillon {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageResult { Ok, Cancel, Yes, No };

// What is asked of the help: a topic by its context number, the contents,
// the help opened where it stands, or the index with its search box.
struct HelpRequest {
    enum class Kind {
        Topic,    // the topic of context
        Contents, // the contents, at the topic on show (the first when none)
        Open,     // the help in front, at the topic on show (the first when none)
        Search,   // the index, with the focus in its search box
    };
    Kind kind = Kind::Topic;
    int context = 0; // Topic only

    static HelpRequest TopicOf(int context) { return {Kind::Topic, context}; }
    static HelpRequest Contents() { return {Kind::Contents, 0}; }
    static HelpRequest Open() { return {Kind::Open, 0}; }
    static HelpRequest Search() { return {Kind::Search, 0}; }
    bool operator==(const HelpRequest &) const = default;
};

// A file dialog's settings. filter holds description and pattern pairs
// separated by bars ("Task Files (*.TSK)|*.TSK").
struct FileDialogSettings {
    std::string filter;
    std::string defaultExt; // appended by the dialog to a name typed without one
    std::string fileName;   // the proposed name
    std::string folder;     // where the dialog opens; empty: where it opened last
    std::string title;
    // A save dialog asks before it returns an existing file; off where the
    // caller completes the name first and asks about the file it writes.
    bool confirmOverwrite = true;
};

class Platform : public MessageSink {
  public:
    ~Platform() override = default;

    // The application object's title: the caption of the standard error box.
    const std::string &ApplicationTitle() const { return applicationTitle_; }
    void SetApplicationTitle(const std::string &title) { applicationTitle_ = title; }
    const std::string &HelpFile() const { return helpFile_; }
    void SetHelpFile(const std::string &path) { helpFile_ = path; }

    virtual MessageResult MessageBox(QWidget *parent, const std::string &title,
                                     const std::string &text, MessageIcon icon,
                                     MessageButtons buttons) = 0;
    void ShowMessage(const std::string &title, const std::string &text, MessageIcon icon) override {
        MessageBox(nullptr, title, text, icon, MessageButtons::Ok);
    }

    // The chosen full path, or nothing when the user cancels.
    virtual std::optional<std::string> OpenFileDialog(QWidget *parent,
                                                      const FileDialogSettings &settings) = 0;
    virtual std::optional<std::string> SaveFileDialog(QWidget *parent,
                                                      const FileDialogSettings &settings) = 0;
    // A folder that exists, chosen from start (empty: where it opened last);
    // nothing when the user cancels.
    virtual std::optional<std::string> FolderDialog(QWidget *parent, const std::string &title,
                                                    const std::string &start) = 0;
    // Colour as 0x00BBGGRR; nothing when the user cancels.
    virtual std::optional<std::uint32_t> ColorDialog(QWidget *parent, std::uint32_t initial) = 0;

    virtual void ShowHelp(const HelpRequest &request) = 0;

    // Asks the desktop to open a web address; the result is not looked at.
    virtual void OpenUrl(const std::string &url) = 0;

    // Shows one of our own dialogs modally; returns its result code.
    virtual int RunModal(QDialog *dialog) = 0;

  private:
    std::string applicationTitle_;
    std::string helpFile_;
};

} // namespace quillon
