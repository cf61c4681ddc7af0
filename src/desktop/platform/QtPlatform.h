// The desktop's own services behind the Platform interface.
#pragma once

#include "desktop/platform/Platform.h"

#include <QString>
#include <functional>

namespace quillon {

// Turns a bar-separated filter ("Task Files (*.TSK)|*.TSK") into Qt's form.
// Each pattern also matches its lower-case spelling, since file systems here
// tell demo.tsk from DEMO.TSK.
QString QtNameFilters(const std::string &filter);

// At the end of the program: gives up the mouse selection (X11's PRIMARY) if
// the program holds it. Any text selected in a window or dialog makes the
// program its owner, and Qt would otherwise hand it to a clipboard manager as
// the program ends, keeping the ended window's process alive for as long as
// the manager takes (up to seconds). Text copied with Ctrl+C stays with the
// manager as before.
void ReleaseMouseSelection();

class QtPlatform : public Platform {
  public:
    MessageResult MessageBox(QWidget *parent, const std::string &title, const std::string &text,
                             MessageIcon icon, MessageButtons buttons) override;
    std::optional<std::string> OpenFileDialog(QWidget *parent,
                                              const FileDialogSettings &settings) override;
    std::optional<std::string> SaveFileDialog(QWidget *parent,
                                              const FileDialogSettings &settings) override;
    std::optional<std::uint32_t> ColorDialog(QWidget *parent, std::uint32_t initial) override;
    void ShowHelp(const HelpRequest &request) override;
    void OpenUrl(const std::string &url) override;
    std::optional<std::string> FolderDialog(QWidget *parent, const std::string &title,
                                            const std::string &start) override;
    int RunModal(QDialog *dialog) override;

    // The help viewer, once there is one.
    using HelpHandler = std::function<void(const HelpRequest &request)>;
    void SetHelpHandler(HelpHandler handler) { helpHandler_ = std::move(handler); }

  private:
    HelpHandler helpHandler_;
};

} // namespace quillon
