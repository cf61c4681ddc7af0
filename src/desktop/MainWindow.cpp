#include "desktop/MainWindow.h"

#include "core/AboutTexts.h"
#include "core/DataFiles.h"
#include "core/page/Automatic.h"
#include "core/page/LineFormatter.h"
#include "core/page/ListingMarks.h"
#include "core/page/PageBuilder.h"
#include "core/setup/SettingsFromSetup.h"
#include "core/text/TextFile.h"
#include "desktop/AboutBox.h"
#include "desktop/KeywordEditor.h"
#include "desktop/PageSetupDialog.h"
#include "desktop/platform/CommandDispatcher.h"
#include "desktop/platform/QtText.h"
#include "desktop/platform/WindowFonts.h"
#include "desktop/platform/WindowPlacement.h"
#include "system/Errors.h"
#include "system/Paths.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTextDocument>
#include <QUrl>

#include <filesystem>

namespace quillon {

namespace {
const char *const kHelpContextProperty = "helpContext";
constexpr int kMainHelpContext = 10;
constexpr int kProgramHistoryContext = 9500;
constexpr QSize kOuterSize(590, 375);
} // namespace

MainWindow::MainWindow(Platform &platform, Startup startup, AboutTexts &aboutTexts,
                       const PageSetup &setup, QWidget *parent)
    : QMainWindow(parent), platform_(platform), startup_(std::move(startup)),
      aboutTexts_(aboutTexts), setup_(setup) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quillon Conversion"));
    setFont(DialogFont());
    resize(590, 375);
    if (const QScreen *screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(590 / 2, 375 / 2));
    }

    workEditor = new TaskEditor(this);
    workEditor->setObjectName(QStringLiteral("Memo1"));
    // Marked as the listing will be, with the list the commands use.
    workEditor->SetKeywords(&keywords);
    // Courier New at 9 points.
    const QFont memoFont = MonoFont(12);
    workEditor->setFont(memoFont);
    workEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab stops every eight characters, as in the controller's own editors.
    workEditor->setTabStopDistance(8 * QFontMetricsF(memoFont).horizontalAdvance(QLatin1Char(' ')));
    workEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    workEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setCentralWidget(workEditor);
    // A file dropped on the text opens like one dropped on the window; the
    // text area keeps its own drops of text.
    workEditor->viewport()->installEventFilter(this);
    setAcceptDrops(true);

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar_->setFixedHeight(19);
    statusBar_->setSizeGripEnabled(true);
    setStatusBar(statusBar_);
    // A widget, not a status message: pointing at a menu entry clears the
    // message but only covers a widget for that while.
    cutNotice = new QLabel(statusBar_);
    cutNotice->setObjectName(QStringLiteral("StatusText1"));
    statusBar_->addWidget(cutNotice, 1);
    positionNotice = new QLabel(statusBar_);
    positionNotice->setObjectName(QStringLiteral("StatusPosition1"));
    statusBar_->addWidget(positionNotice, 1);
    connect(workEditor, &QPlainTextEdit::cursorPositionChanged, this,
            [this] { ShowCursorPosition(); });
    ShowCursorPosition();

    openTaskDialog.filter = "Task Files (*.TSK)|*.TSK";
    saveHtmlDialog.filter = "HTLM File (*.HTML)|*.HTML|Text File (*.TXT)|*.TXT";
    saveTaskDialog.filter =
        "Task Files (*.TSK)|*.TSK|Text File (*.TXT)|*.TXT|HTLM File (*.HTML)|*.HTML";
    saveTaskDialog.defaultExt = "TSK";
    // The program asks about the file a save writes, once its name is complete.
    saveTaskDialog.confirmOverwrite = false;
    saveHtmlDialog.confirmOverwrite = false;

    BuildMenu();

    // F1 reaches the window from whichever control has the focus: no control
    // of ours takes it, so it travels up to here, once. Watching the controls
    // as well would show the topic twice for one key.
    installEventFilter(this);

    RunCommand(platform_, this, [this] { LoadStartupFiles(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::SetDialogs(PageSetupDialog *setupDialog, KeywordEditor *keywordEditor) {
    setupDialog_ = setupDialog;
    keywordEditor_ = keywordEditor;
}

QAction *MainWindow::AddItem(QMenu *menu, const char *name, const char *caption, int helpContext,
                             void (MainWindow::*handler)()) {
    QAction *action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    action->setProperty(kHelpContextProperty, helpContext);
    if (handler)
        connect(action, &QAction::triggered, this, [this, handler] {
            ++commandsRunning_;
            RunCommand(platform_, this, [this, handler] { (this->*handler)(); });
            --commandsRunning_;
        });
    return action;
}

void MainWindow::BuildMenu() {
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    bar->installEventFilter(this);
    auto addMenu = [&](const char *name, const char *caption, int helpContext) {
        QMenu *menu = bar->addMenu(QString::fromLatin1(caption));
        menu->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setProperty(kHelpContextProperty, helpContext);
        menu->installEventFilter(this);
        return menu;
    };
    auto addSeparator = [](QMenu *menu, const char *name) {
        QAction *separator = menu->addSeparator();
        separator->setObjectName(QString::fromLatin1(name));
        separator->setProperty(kHelpContextProperty, 0);
    };

    QMenu *file = addMenu("File1", "&File    ", 100);
    AddItem(file, "New1", "&New", 100, &MainWindow::NewText);
    AddItem(file, "Open1", "&Open TSK", 100, &MainWindow::OpenTaskFromDialog);
    addSeparator(file, "N2");
    AddItem(file, "SaveTSK1", "&TSK save", 100, &MainWindow::SaveTask);
    AddItem(file, "HTMLsave1", "&HTML save", 100, &MainWindow::SaveHtml);
    addSeparator(file, "N1");
    AddItem(file, "Exit1", "&Exit", 100, &MainWindow::Exit);
    // Appended after Exit, so every earlier entry keeps its place.
    recentMenu_ = file->addMenu(QStringLiteral("&Recent files"));
    recentMenu_->setObjectName(QStringLiteral("RecentFiles1Menu"));
    recentMenu_->menuAction()->setObjectName(QStringLiteral("RecentFiles1"));
    recentMenu_->menuAction()->setProperty(kHelpContextProperty, 100);
    LoadRecentFiles();

    QMenu *process = addMenu("Process1", "&Process    ", 110);
    AddItem(process, "Formattask1", "&Format task", 110, &MainWindow::FormatTask);
    AddItem(process, "Convert1", "Convert to &HTML", 110, &MainWindow::ConvertToHtml);
    AddItem(process, "ConverttoRTF1", "Convert to &RTF ", 0, nullptr)->setEnabled(false);
    AddItem(process, "Makewholepage1", "&Make whole page", 110, &MainWindow::MakeWholePage);
    addSeparator(process, "N3");
    AddItem(process, "AutomaticOFPS1", "&Automatic (O,F,P,S)", 110,
            &MainWindow::ConvertAutomatically);
    // Appended, so every earlier item keeps its place and its key.
    addSeparator(process, "N6");
    AddItem(process, "Makesite1", "Make si&te...", 140, &MainWindow::MakeSite);
    AddItem(process, "Preview1", "Pre&view", 150, &MainWindow::ShowPreview)
        ->setShortcut(QKeySequence(Qt::Key_F5));

    QMenu *setup = addMenu("Pagesetup1", "&Setup", 120);
    AddItem(setup, "Pagesetup2", "&Page setup", 120, &MainWindow::ShowPageSetup);
    AddItem(setup, "Keywordedit1", "&Edit keywords", 120, &MainWindow::EditKeywords);

    QMenu *help = addMenu("Help1", "&Help", 130);
    AddItem(help, "Contents1", "&Contents", 0, &MainWindow::ShowHelpContents);
    AddItem(help, "Help2", "&Index", 10, &MainWindow::ShowHelpIndex);
    AddItem(help, "ProgramHistory1", "&Program History", 0, &MainWindow::ShowProgramHistory);
    addSeparator(help, "N4");
    AddItem(help, "MyHomepage1", "&My Home Page", 0, &MainWindow::OpenHomePage);
    addSeparator(help, "N5");
    AddItem(help, "About1", "&About", 130, &MainWindow::ShowAbout);

    // Appended after the program's first menus, so none of their entries moves.
    QMenu *search = addMenu("Search1", "Sea&rch", 150);
    AddItem(search, "Gotoline1", "&Go to line...", 150, &MainWindow::GoToLine)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    AddItem(search, "Find1", "&Find...", 150, &MainWindow::Find)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    AddItem(search, "Findnext1", "Find &next", 150, &MainWindow::FindNext)
        ->setShortcut(QKeySequence(Qt::Key_F3));
    AddItem(search, "Replace1", "&Replace...", 150, &MainWindow::Replace)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
}

namespace {

// The preview's messages: gathered into its note, never a box while typing.
class NoteMessages : public MessageSink {
  public:
    void ShowMessage(const std::string &, const std::string &text, MessageIcon) override {
        if (!note.empty())
            note += ' ';
        note += text;
    }
    std::string note;
};

} // namespace

PreviewWindow::Page MainWindow::PreviewPage() {
    const std::vector<std::string> work = WorkText();
    const PageSettings settings = PageSettingsFrom(setup_);
    const LabelTable labels = settings.lineLinks ? CollectLabels(work) : LabelTable();
    std::vector<std::string> lines;
    VectorLineSink sink(lines);
    NoteMessages messages;
    PreviewWindow::Page page;
    try {
        quillon::BuildPage(PageMode::WholePage, LinesOf(work), keywords, taskFileName, currentName,
                           settings, messages, sink, MarksOf(settings, &labels));
    } catch (const QuillonError &e) {
        messages.ShowMessage({}, e.what(), MessageIcon::Error);
    }
    for (const std::string &line : lines) {
        page.html += line;
        page.html += '\n';
    }
    page.note = std::move(messages.note);
    return page;
}

void MainWindow::ShowPreview() {
    if (!preview_) {
        preview_ = new PreviewWindow([this] { return PreviewPage(); },
                                     [this](int line) { workEditor->GoToLine(line); }, this);
        connect(workEditor, &QPlainTextEdit::textChanged, preview_,
                [this] { preview_->TextChanged(workEditor->LineCount()); });
    }
    preview_->show();
    preview_->raise();
    preview_->Refresh();
}

namespace {

std::string RecentFilesPath() {
    const std::string folder = UserConfigFolder();
    return folder.empty() ? std::string() : JoinPath(folder, "RecentFiles.txt");
}

} // namespace

void MainWindow::LoadRecentFiles() {
    recentFiles_.clear();
    const std::string path = RecentFilesPath();
    // The list is a convenience: one that cannot be read is an empty one.
    try {
        if (!path.empty() && FileExists(path))
            for (std::string &line : ReadTextLines(path))
                if (!line.empty() && recentFiles_.size() < kRecentFiles)
                    recentFiles_.push_back(std::move(line));
    } catch (const QuillonError &) {
        recentFiles_.clear();
    }
    FillRecentMenu();
}

void MainWindow::SaveRecentFiles() {
    const std::string path = RecentFilesPath();
    if (path.empty())
        return;
    // Nothing the user asked for fails when the list cannot be kept.
    try {
        if (QDir().mkpath(PathToQt(UserConfigFolder())))
            WriteTextLines(path, recentFiles_);
    } catch (const std::exception &) {
    }
}

void MainWindow::NoteRecentFile(const std::string &path) {
    // Kept whole, so it opens from anywhere; a name no line can hold is not kept.
    const std::string absolute = PathFromQt(QFileInfo(PathToQt(path)).absoluteFilePath());
    if (absolute.empty() || absolute.find_first_of("\r\n") != std::string::npos)
        return;
    std::erase(recentFiles_, absolute);
    recentFiles_.insert(recentFiles_.begin(), absolute);
    if (recentFiles_.size() > kRecentFiles)
        recentFiles_.resize(kRecentFiles);
    SaveRecentFiles();
    FillRecentMenu();
}

void MainWindow::FillRecentMenu() {
    recentMenu_->clear();
    for (std::size_t i = 0; i < recentFiles_.size(); ++i) {
        // "&&" shows an ampersand of the name rather than a mnemonic.
        QString shown = PathToQt(recentFiles_[i]);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *action = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        action->setObjectName(QStringLiteral("Recent%1").arg(i + 1));
        action->setProperty(kHelpContextProperty, 100);
        connect(action, &QAction::triggered, this, [this, i] {
            ++commandsRunning_;
            RunCommand(platform_, this, [this, i] { OpenRecentFile(i); });
            --commandsRunning_;
        });
    }
    recentMenu_->setEnabled(!recentFiles_.empty());
}

void MainWindow::OpenRecentFile(std::size_t index) {
    if (index >= recentFiles_.size())
        return;
    const std::string path = recentFiles_[index];
    if (!FileExists(path)) {
        recentFiles_.erase(recentFiles_.begin() + static_cast<std::ptrdiff_t>(index));
        SaveRecentFiles();
        FillRecentMenu();
        platform_.MessageBox(this, "Recent files",
                             "The file " + path + " is no longer there; it is taken off the list.",
                             MessageIcon::Warning, MessageButtons::Ok);
        return;
    }
    if (!MayDiscardTypedWork())
        return;
    OpenTask(path);
}

void MainWindow::Find() {
    FindDialog dialog(*workEditor, lastFind, false, this);
    platform_.RunModal(&dialog);
    workEditor->setFocus();
}

void MainWindow::FindNext() {
    if (lastFind.text.isEmpty()) {
        Find();
        return;
    }
    if (!FindInEditor(*workEditor, lastFind))
        platform_.MessageBox(this, "Find", "Cannot find \"" + ToUtf8(lastFind.text) + "\".",
                             MessageIcon::Information, MessageButtons::Ok);
}

void MainWindow::Replace() {
    FindDialog dialog(*workEditor, lastFind, true, this);
    platform_.RunModal(&dialog);
    workEditor->setFocus();
}

void MainWindow::GoToLine() {
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("GotoLineDialog"));
    dialog.setWindowTitle(QStringLiteral("Go to line"));
    dialog.setFont(DialogFont());
    auto *layout = new QFormLayout(&dialog);
    auto *line = new QLineEdit(&dialog);
    line->setObjectName(QStringLiteral("GotoLineEdit1"));
    line->setText(QString::number(workEditor->CursorLine()));
    line->selectAll();
    layout->addRow(QStringLiteral("Line (1-%1):").arg(workEditor->LineCount()), line);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (platform_.RunModal(&dialog) != QDialog::Accepted)
        return;
    bool number = false;
    const int wanted = line->text().trimmed().toInt(&number);
    if (!number || !workEditor->GoToLine(wanted))
        platform_.MessageBox(this, "Go to line",
                             "There is no line " + ToUtf8(line->text().trimmed()) +
                                 ": the text has lines 1 to " +
                                 std::to_string(workEditor->LineCount()) + ".",
                             MessageIcon::Warning, MessageButtons::Ok);
    workEditor->setFocus();
}

QAction *MainWindow::MenuItem(const QString &name) const {
    for (QAction *action : menuBar()->findChildren<QAction *>(name))
        return action;
    for (QMenu *menu : menuBar()->findChildren<QMenu *>())
        if (menu->menuAction()->objectName() == name)
            return menu->menuAction();
    return nullptr;
}

int MainWindow::HelpContextOf(const QAction *action) {
    return action ? action->property(kHelpContextProperty).toInt() : 0;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == workEditor->viewport() && HandleDrag(event))
        return true;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        if (auto *menu = qobject_cast<QMenu *>(watched)) {
            // F1 on a highlighted entry: its own context, else its menu's.
            int context = HelpContextOf(menu->activeAction());
            if (context == 0)
                context = HelpContextOf(menu->menuAction());
            platform_.ShowHelp(HelpRequest::TopicOf(context));
            return true;
        }
        if (auto *bar = qobject_cast<QMenuBar *>(watched); bar && bar->activeAction()) {
            // A highlighted title of the menu bar: its menu's context.
            platform_.ShowHelp(HelpRequest::TopicOf(HelpContextOf(bar->activeAction())));
            return true;
        }
        // Anywhere else in the window; the key goes on as it would.
        if (watched == this)
            platform_.ShowHelp(HelpRequest::TopicOf(kMainHelpContext));
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::LoadStartupFiles() {
    keywords.Clear();
    LoadKeywordFile(startup_.exeFolder, keywords, platform_);
    workEditor->KeywordsChanged();
    aboutTexts_.captionPrefix = "Quillon Conversion - ";
    if (!startup_.args.empty()) {
        currentName = startup_.args.front();
        SetCaption(aboutTexts_.captionPrefix, currentName);
        LoadWorkText(currentName);
        NoteRecentFile(currentName);
        taskFileName = ExtractFileName(currentName);
        taskFolder_ = ExtractFilePath(currentName);
    }
}

void MainWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        RunCommand(platform_, this, [this] { LoadDefaultSetup(); });
        WhenFramed(*this, [this] { FitOuterSize(); });
    }
}

void MainWindow::FitOuterSize() {
    // Without a frame (offscreen) 590 by 375 stays the client size.
    const QSize frame = frameGeometry().size() - geometry().size();
    resize(kOuterSize - frame);
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kOuterSize.width() / 2, kOuterSize.height() / 2));
    }
}

void MainWindow::closeEvent(QCloseEvent *event) {
    bool mayClose = false;
    RunCommand(platform_, this, [this, &mayClose] { mayClose = MayDiscardTypedWork(); });
    if (mayClose)
        QMainWindow::closeEvent(event);
    else
        event->ignore();
}

bool MainWindow::HasTypedChanges() const {
    return workEditor->document()->isModified();
}

void MainWindow::TextIsUnchanged() {
    workEditor->document()->setModified(false);
}

bool MainWindow::MayDiscardTypedWork() {
    if (!HasTypedChanges())
        return true;
    switch (platform_.MessageBox(this, platform_.ApplicationTitle(),
                                 "The text has changed. Do you want to save it?",
                                 MessageIcon::Question, MessageButtons::YesNoCancel)) {
    case MessageResult::Yes:
        return TrySaveTask();
    case MessageResult::No:
        return true;
    default:
        return false;
    }
}

void MainWindow::NoteTaskFolder(const std::string &path) {
    taskFolder_ = ExtractFilePath(path);
    // The open dialogs go on in the folder last used by either of them.
    openTaskDialog.folder = taskFolder_;
}

std::string MainWindow::DroppedFile(const QMimeData *data) const {
    if (commandsRunning_ > 0 || QApplication::activeModalWidget() || !data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return {};
    // The address keeps the name's bytes, whatever the local encoding can show.
    const std::string path = PathFromUrl(urls.first());
    // A file that cannot be read opens as far as Open TSK would and reports it.
    std::error_code error;
    if (path.empty() || std::filesystem::is_directory(path, error))
        return {};
    return path;
}

bool MainWindow::HandleDrag(QEvent *event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!drag->mimeData()->hasUrls())
            return false; // text for the text area
        if (DroppedFile(drag->mimeData()).empty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!drop->mimeData()->hasUrls())
            return false;
        const std::string file = DroppedFile(drop->mimeData());
        if (file.empty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        ++commandsRunning_;
        RunCommand(platform_, this, [this, &file] {
            if (MayDiscardTypedWork())
                OpenTask(file);
        });
        --commandsRunning_;
        return true;
    }
    default:
        return false;
    }
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event) {
    if (!HandleDrag(event))
        event->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event) {
    if (!HandleDrag(event))
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent *event) {
    if (!HandleDrag(event))
        event->ignore();
}

void MainWindow::LoadDefaultSetup() {
    // A setup file that cannot be read (a loop of links) is said, not passed
    // over; a FIFO there is never opened, as it would keep the window waiting.
    const std::string path = DefaultSetupFile(startup_.exeFolder);
    if (setupDialog_ && DataFileThere(path))
        setupDialog_->LoadSetup(path);
}

void MainWindow::SetCaption(const std::string &prefix, const std::string &path) {
    setWindowTitle(FromUtf8(prefix) + PathToQt(path));
}

void MainWindow::ShowCursorPosition() {
    positionNotice->setText(QStringLiteral("Line %1, column %2")
                                .arg(workEditor->CursorLine())
                                .arg(workEditor->CursorColumn()));
}

void MainWindow::NoteCutText(std::optional<std::uint64_t> nulOffset) {
    // The NUL notice goes before the cursor's place while it stands.
    positionNotice->setVisible(!nulOffset);
    if (!nulOffset) {
        cutNotice->clear();
        return;
    }
    // What follows the NUL is not in the text, so a save over the file would
    // lose it: say so where the user sees it.
    cutNotice->setText(QStringLiteral("The text ends at a NUL byte at offset %1; what "
                                      "follows it was not loaded.")
                           .arg(*nulOffset));
}

std::vector<std::string> MainWindow::WorkText() const {
    // The raw text keeps every character as typed (plain text would turn a
    // no-break space into a blank); paragraphs are separated by U+2029.
    return TextToLines(workEditor->document()->toRawText());
}

void MainWindow::SetWorkText(const std::vector<std::string> &lines) {
    std::size_t size = 0;
    for (const auto &line : lines)
        size += line.size() + 1;
    std::string bytes;
    bytes.reserve(size);
    for (const auto &line : lines) {
        bytes += line;
        bytes += '\n';
    }
    SetWorkBytes(bytes);
}

void MainWindow::SetWorkBytes(std::string_view lines) {
    // Replacing the text changes nothing of what the user typed: work typed
    // before a command is still unsaved after it, and a command over text
    // nobody typed in leaves nothing to ask about.
    const bool typed = HasTypedChanges();
    workEditor->SetTaskBytes(lines);
    workEditor->document()->setModified(typed);
}

void MainWindow::LoadWorkText(const std::string &fileName) {
    std::optional<std::uint64_t> nulOffset;
    // The file is read into one buffer, and made text a piece at a time as
    // the text area takes it.
    workEditor->SetTaskBytes(ReadTextBytes(fileName, &nulOffset));
    TextIsUnchanged();
    NoteCutText(nulOffset);
}

void MainWindow::SaveWorkText(const std::string &fileName) {
    SetCaption(aboutTexts_.captionPrefix, fileName);
    WriteTextLines(fileName, WorkText());
    TextIsUnchanged();
}

void MainWindow::ReloadKeywords(const std::string &fileName) {
    if (!FileExists(fileName))
        return;
    quillon::KeywordList fresh;
    fresh.LoadFromFile(fileName);
    keywords = std::move(fresh);
    workEditor->KeywordsChanged();
    if (preview_ && preview_->isVisible())
        preview_->Refresh();
}

void MainWindow::NewText() {
    if (!MayDiscardTypedWork())
        return;
    SetWorkText({});
    TextIsUnchanged();
    NoteCutText(std::nullopt);
}

void MainWindow::OpenTaskFromDialog() {
    const auto chosen = platform_.OpenFileDialog(this, openTaskDialog);
    if (!chosen || !MayDiscardTypedWork())
        return;
    OpenTask(*chosen);
}

void MainWindow::OpenTask(const std::string &fileName) {
    openTaskDialog.fileName = fileName;
    NoteTaskFolder(fileName);
    currentName = fileName;
    SetCaption(aboutTexts_.captionPrefix + " -- ", currentName);
    LoadWorkText(currentName);
    NoteRecentFile(fileName);
    currentName = ExtractFileName(currentName);
    taskFileName = currentName;
    const auto dot = currentName.find('.');
    currentName = dot == std::string::npos ? std::string() : currentName.substr(0, dot);
}

void MainWindow::SaveTask() {
    TrySaveTask();
}

bool MainWindow::TrySaveTask() {
    saveTaskDialog.fileName = openTaskDialog.fileName;
    saveTaskDialog.folder = taskFolder_;
    // The dialog has added TSK to a name typed without an extension.
    const auto name =
        ChooseSaveName(saveTaskDialog, [](const std::string &chosen) { return chosen; });
    if (!name)
        return false;
    saveTaskDialog.fileName = name->chosen;
    currentName = name->written;
    SetCaption(aboutTexts_.captionPrefix, currentName);
    WriteTextLines(currentName, WorkText());
    TextIsUnchanged();
    return true;
}

void MainWindow::SaveHtml() {
    saveHtmlDialog.fileName = currentName;
    saveHtmlDialog.folder = taskFolder_;
    const auto name = ChooseSaveName(saveHtmlDialog, [](const std::string &chosen) {
        std::string written = chosen;
        if (written.find('.') == std::string::npos)
            written += ".HTML";
        return written;
    });
    if (!name)
        return;
    saveHtmlDialog.fileName = name->chosen;
    currentName = name->written;
    SaveWorkText(currentName);
}

std::optional<MainWindow::SaveName>
MainWindow::ChooseSaveName(FileDialogSettings &dialog,
                           std::string (*written)(const std::string &chosen)) {
    for (;;) {
        const auto chosen = platform_.SaveFileDialog(this, dialog);
        if (!chosen)
            return std::nullopt;
        SaveName name{*chosen, written(*chosen)};
        if (!FileExists(name.written))
            return name;
        std::string question = name.written;
        question += " already exists.\r\nDo you want to replace it?";
        if (platform_.MessageBox(this, platform_.ApplicationTitle(), question, MessageIcon::Warning,
                                 MessageButtons::YesNo) == MessageResult::Yes)
            return name;
        // Back to the dialog, with the name typed there.
        dialog.fileName = *chosen;
    }
}

void MainWindow::Exit() {
    close();
}

namespace {

// Lines gathered in one buffer, each followed by an LF.
class BufferLineSink : public LineSink {
  public:
    explicit BufferLineSink(std::string &bytes) : bytes_(bytes) {}
    void AddLine(std::string_view line) override {
        bytes_ += line;
        bytes_ += '\n';
    }

  private:
    std::string &bytes_;
};

} // namespace

void MainWindow::FormatTask() {
    const FormatSettings settings = FormatSettingsFrom(setup_);
    // A line at a time from the text to the new one's bytes, which then go
    // in as a task's do: no string per line, no text of the whole between.
    const QString raw = workEditor->document()->toRawText();
    std::string formatted;
    formatted.reserve(static_cast<std::size_t>(raw.size()) * 3 / 2);
    BufferLineSink sink(formatted);
    TextLines lines(raw);
    std::string line;
    ByteBuffer scratch;
    while (lines.Next(line)) {
        scratch.Clear();
        sink.AddLine(FormatLineInto(scratch, line, settings));
    }
    SetWorkBytes(formatted);
}

void MainWindow::BuildPage() {
    const QString raw = workEditor->document()->toRawText();
    // The page is assembled apart: a header file that cannot be read stops
    // the build and leaves the work text as it was.
    std::string page;
    // A page's line is about four times its task line.
    page.reserve(static_cast<std::size_t>(raw.size()) * 4);
    BufferLineSink sink(page);
    const PageSettings settings = PageSettingsFrom(setup_);
    // Links lead to the labels of the text as it stands in the window.
    const LabelTable labels = settings.lineLinks ? CollectLabels(TextToLines(raw)) : LabelTable();
    TextLines lines(raw);
    quillon::BuildPage(
        pageMode, [&lines](std::string &line) { return lines.Next(line); }, keywords, taskFileName,
        currentName, settings, platform_, sink, MarksOf(settings, &labels));
    SetWorkBytes(page);
}

void MainWindow::ConvertToHtml() {
    pageMode = PageMode::Listing;
    BuildPage();
}

void MainWindow::MakeWholePage() {
    TryMakeWholePage();
}

bool MainWindow::TryMakeWholePage() {
    if (!PageSetupChosen(PageSettingsFrom(setup_), platform_))
        return false;
    pageMode = PageMode::WholePage;
    BuildPage();
    return true;
}

void MainWindow::ConvertAutomatically() {
    const auto chosen = platform_.OpenFileDialog(this, openTaskDialog);
    if (!chosen || !MayDiscardTypedWork())
        return;
    openTaskDialog.fileName = *chosen;
    NoteTaskFolder(*chosen);
    // The full path stays for the whole run: the output is named from it.
    currentName = *chosen;
    SetCaption(aboutTexts_.captionPrefix + " -- ", currentName);
    LoadWorkText(currentName);
    NoteRecentFile(currentName);
    taskFileName = ExtractFileName(currentName);
    // The window shows the task formatted; without a page setup it stays
    // there, and nothing is saved under the page's name.
    FormatTask();
    // The page shows in the window before it is saved beside the task, so a
    // save that fails leaves it there.
    struct ShownThenSaved : OutputTarget {
        MainWindow &window;
        const std::string path;
        std::vector<std::string> lines;
        VectorLineSink sink{lines};
        ShownThenSaved(MainWindow &w, std::string p) : window(w), path(std::move(p)) {}
        LineSink &Open() override {
            window.pageMode = PageMode::WholePage;
            return sink;
        }
        void Finish() override {
            window.SetWorkText(lines);
            window.SaveWorkText(path);
        }
    } page(*this, AutomaticPagePath(currentName));
    const PageSettings settings = PageSettingsFrom(setup_);
    // The window holds the task formatted as the page will show it, so its
    // labels are the page's.
    const LabelTable labels = settings.lineLinks ? CollectLabels(WorkText()) : LabelTable();
    TextLineReader task(currentName);
    if (!RunAutomatic(task, currentName, FormatSettingsFrom(setup_), settings, keywords, platform_,
                      page, 1, &labels))
        return;
    const std::string &output = page.path;
    platform_.MessageBox(
        this, "Conversion is ready",
        "The conversion from TASK to HTML is done. \r\nThe file is saved as : \r\n" + output,
        MessageIcon::Information, MessageButtons::Ok);
}

void MainWindow::MakeSite() {
    // The task folder proposed first is the one the user works in.
    if (siteFolders_.tasks.empty())
        siteFolders_.tasks = taskFolder_;
    MakeSiteFromDesktop(this, platform_, setup_, keywords, startup_.exeFolder, siteFolders_);
}

void MainWindow::ShowPageSetup() {
    if (setupDialog_)
        platform_.RunModal(setupDialog_);
    if (preview_ && preview_->isVisible())
        preview_->Refresh();
}

void MainWindow::EditKeywords() {
    if (keywordEditor_)
        platform_.RunModal(keywordEditor_);
}

void MainWindow::ShowHelpContents() {
    platform_.ShowHelp(HelpRequest::Contents());
}

void MainWindow::ShowHelpIndex() {
    platform_.ShowHelp(HelpRequest::Open());
    platform_.ShowHelp(HelpRequest::Search());
}

void MainWindow::ShowProgramHistory() {
    platform_.ShowHelp(HelpRequest::TopicOf(kProgramHistoryContext));
}

void MainWindow::OpenHomePage() {
    platform_.OpenUrl(kMakerHomePage);
}

void MainWindow::ShowAbout() {
    aboutTexts_.version = "Version 1.02 - 04.11.2002";
    // The maker's address, 20 blanks, the designer's initials, 2 blanks, the date.
    aboutTexts_.credits = std::string(kMakerWebAddress) + std::string(20, ' ') + "QD" +
                          std::string(2, ' ') + "04 nov 2002";
    aboutTexts_.captionPrefix = "Quillon Vuvivevaz";
    AboutBox box(platform_, aboutTexts_, this);
    platform_.RunModal(&box);
}

} // namespace quillon
