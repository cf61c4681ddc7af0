// The main window: the work text, the file commands, the captions and help,
// and the menu from which every command starts.
#pragma once

#include "core/AboutTexts.h"
#include "core/keywords/KeywordList.h"
#include "core/page/PageChoices.h"
#include "desktop/FindDialog.h"
#include "desktop/PreviewWindow.h"
#include "desktop/SiteCommand.h"
#include "desktop/TaskEditor.h"
#include "desktop/platform/Platform.h"

#include <QMainWindow>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QPlainTextEdit;
class QStatusBar;

namespace quillon {

class PageSetup;
class PageSetupDialog;
class KeywordEditor;

class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    struct Startup {
        std::string exeFolder;         // where KEYWORDS.TXT and DefaultSetup.THS are looked for
        std::vector<std::string> args; // command-line arguments after the program's name
    };

    // aboutTexts: the application's about texts; the window sets the caption
    // prefix at start and the texts of its About command. setup: the live
    // page setup, read by the formatter and the page builder when they run.
    MainWindow(Platform &platform, Startup startup, AboutTexts &aboutTexts, const PageSetup &setup,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    // The dialogs created after this window; the commands that show them need them.
    void SetDialogs(PageSetupDialog *setupDialog, KeywordEditor *keywordEditor);

    // The work text: the lines of workEditor (a final empty line is not one of them).
    std::vector<std::string> WorkText() const;
    // Replaces the whole work text; every line is followed by a line break.
    // Whether the user has typed work unsaved stays as it was.
    void SetWorkText(const std::vector<std::string> &lines);
    // The same from the lines in one buffer, each followed by an LF (a
    // task's bytes: CR and CR LF break lines too, and a NUL ends the text).
    void SetWorkBytes(std::string_view lines);

    void LoadWorkText(const std::string &fileName);
    void SaveWorkText(const std::string &fileName);

    // After the keyword editor saved a file: the list becomes that file's
    // lines. A file that cannot be read leaves the list as it was.
    void ReloadKeywords(const std::string &fileName);

    // True when the user typed in the work text since it was last loaded or
    // saved; a command that replaces the text neither sets nor clears it.
    bool HasTypedChanges() const;
    // Opens a file as Open TSK opens the one chosen in its dialog.
    void OpenTask(const std::string &fileName);

    // Commands of the menu, wrapped so that an error shows the standard box.
    void NewText();
    void OpenTaskFromDialog();
    void SaveTask();
    void SaveHtml();
    void Exit();
    void FormatTask();
    void ConvertToHtml();
    void MakeWholePage();
    void ConvertAutomatically();
    // A site of a folder of tasks, with its index and cross-reference.
    void MakeSite();
    void ShowPageSetup();
    void EditKeywords();
    void ShowHelpContents();
    void ShowHelpIndex();
    void ShowProgramHistory();
    void OpenHomePage();
    void ShowAbout();
    // Asks for a line and moves the cursor there (Ctrl+G).
    void GoToLine();
    // Find (Ctrl+F), Find next (F3: what was looked for last, or Find when
    // nothing was) and Replace (Ctrl+H).
    void Find();
    void FindNext();
    void Replace();
    // The page as it will be saved, in a window of its own (F5).
    void ShowPreview();
    // The tasks opened last, the latest first: at most kRecentFiles, kept in
    // RecentFiles.txt in the user's configuration folder.
    static constexpr std::size_t kRecentFiles = 8;
    const std::vector<std::string> &RecentFiles() const { return recentFiles_; }
    // Opens the recent file at index, as Open TSK would; a file that is gone
    // is taken off the list with a message.
    void OpenRecentFile(std::size_t index);
    // The preview, once it has been opened; null before.
    PreviewWindow *Preview() const { return preview_; }

    std::string currentName;
    std::string taskFileName;
    PageMode pageMode = PageMode::Listing;
    quillon::KeywordList keywords;

    TaskEditor *workEditor = nullptr;
    // The status bar's text: where a NUL byte cut the task last loaded, or
    // else, in its own label, the cursor's line and column.
    QLabel *cutNotice = nullptr;
    QLabel *positionNotice = nullptr;
    // What Find or Replace looked for last.
    FindRequest lastFind;

    FileDialogSettings openTaskDialog;
    FileDialogSettings saveHtmlDialog;
    FileDialogSettings saveTaskDialog;

    // The menu entry of the given object name (File1, Open1, N2, ...).
    QAction *MenuItem(const QString &name) const;
    // Help context a menu entry carries (0: none).
    static int HelpContextOf(const QAction *action);

    Platform &platform() { return platform_; }
    const std::string &ExeFolder() const { return startup_.exeFolder; }

  protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

  private:
    // The whole page of the work text and setup, made in memory for the preview.
    PreviewWindow::Page PreviewPage();
    PreviewWindow *preview_ = nullptr;

    // The recent files: read at start, noted after each open, and shown in
    // the File menu's "Recent files".
    void LoadRecentFiles();
    void NoteRecentFile(const std::string &path);
    void SaveRecentFiles();
    void FillRecentMenu();
    std::vector<std::string> recentFiles_;
    QMenu *recentMenu_ = nullptr;

    void BuildMenu();
    void LoadStartupFiles();
    void LoadDefaultSetup();
    // The caption: prefix, then the path as the file system holds it.
    void SetCaption(const std::string &prefix, const std::string &path = {});
    // Tells in the status bar where a NUL byte cut the text just loaded, or
    // clears it.
    void NoteCutText(std::optional<std::uint64_t> nulOffset);
    // The cursor's line and column, unless the NUL notice stands there.
    void ShowCursorPosition();
    // Asks before typed changes would be lost; false when the command must stop.
    bool MayDiscardTypedWork();
    // TSK save; false when its dialog was cancelled.
    bool TrySaveTask();
    // The name a save dialog returned and the file that name writes (the
    // dialog's answer completed by written). An existing file is replaced
    // only when the user says so; No shows the dialog again. Nothing when
    // the dialog is cancelled.
    struct SaveName {
        std::string chosen;
        std::string written;
    };
    std::optional<SaveName> ChooseSaveName(FileDialogSettings &dialog,
                                           std::string (*written)(const std::string &chosen));
    void TextIsUnchanged();
    void NoteTaskFolder(const std::string &path);
    // The file a drop would open: the first one dropped, when it is not a
    // folder and no dialog is open; empty otherwise.
    std::string DroppedFile(const QMimeData *data) const;
    bool HandleDrag(QEvent *event);
    // Makes the outer size 590 by 375 once the window system reports the frame.
    void FitOuterSize();
    // Replaces the work text by the page of pageMode.
    void BuildPage();
    // Make whole page; false when no page setup was chosen (the user was told).
    bool TryMakeWholePage();
    QAction *AddItem(QMenu *menu, const char *name, const char *caption, int helpContext,
                     void (MainWindow::*handler)());

    Platform &platform_;
    Startup startup_;
    AboutTexts &aboutTexts_;
    const PageSetup &setup_;
    PageSetupDialog *setupDialog_ = nullptr;
    KeywordEditor *keywordEditor_ = nullptr;
    bool shown_ = false;
    int commandsRunning_ = 0;
    QStatusBar *statusBar_ = nullptr;
    std::string taskFolder_;  // folder of the task last opened or converted
    SiteFolders siteFolders_; // the folders Make site chose last
};

} // namespace quillon
