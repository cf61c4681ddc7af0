// The page setup dialog: the window over the one live page setup, which the
// application owns and the dialog edits.
//
// Its controls mirror the record both ways: what the user types, ticks or
// selects goes into the record at once, and every change of the record
// (ApplyLayoutCode, CollectLayoutCode, a load, New, ...) is shown in the
// controls straight away. The layout comes from resources/PageSetupDialog.ui.
#pragma once

#include "core/setup/PageSetup.h"
#include "desktop/platform/Platform.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAbstractButton;
class QAction;

namespace Ui {
class PageSetupDialog;
}

namespace quillon {

class PageSetupDialog : public QDialog {
    Q_OBJECT

  public:
    // setup: the live page setup, which must outlive the dialog; "and &Save"
    // writes DefaultSetup.THS into its program folder.
    PageSetupDialog(Platform &platform, PageSetup &setup, QWidget *parent = nullptr);
    ~PageSetupDialog() override;

    // Loads a setup file into the live record; a missing file changes nothing.
    void LoadSetup(const std::string &fileName);

    // The widget that carries a control of the record (the align group for
    // RadioGroup1).
    QWidget *Control(SetupControl control) const;
    // Help context a menu entry carries (0: none).
    static int HelpContextOf(const QObject *entry);

    // The commands of the option strip, the align group, the four browse
    // buttons and the menu. Each runs as a command: an error it raises is
    // shown in the standard error box.
    void CollectLayoutCode();
    void SelectRemarkAlign(int index);
    void BrowseBackground();
    void BrowseIndexPage();
    void BrowseHeaderFile();
    void BrowseFooterFile();
    void CloseAndSaveDefault();
    void CloseWithoutSaving();
    void NewSetup();
    void OpenSetupFile();
    void SaveSetupFile();
    void ShowHelp();

    // The file and colour dialogs; each remembers its last chosen name or
    // colour from one use to the next.
    FileDialogSettings openSetupDialog;
    FileDialogSettings saveSetupDialog;
    FileDialogSettings backgroundDialog;
    FileDialogSettings indexPageDialog;
    FileDialogSettings headerFooterDialog;
    Color lastColor = 0; // black until a colour is chosen

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void WireControls();
    void WireMenu();
    void RefreshFromSetup();
    // Runs a handler; an error shows the standard error box. True when it
    // ran to its end.
    bool Run(const std::function<void()> &command);
    void HandleKeyDown(int key);
    void HandleKeyPress(char key);
    void HandleKeyUp(int key);
    // Takes the chosen path of a file dialog into the settings it was run with.
    std::optional<std::string> RunOpenDialog(FileDialogSettings &dialog);

    Platform &platform_;
    PageSetup &setup_;
    std::unique_ptr<Ui::PageSetupDialog> ui_;
    std::array<QWidget *, kSetupControlCount> controls_{};
    std::array<QAbstractButton *, 2> alignItems_{};
    // The fifteen option controls whose mouse release collects.
    std::array<QWidget *, 15> optionControls_{};
    bool refreshing_ = false;
};

} // namespace quillon
