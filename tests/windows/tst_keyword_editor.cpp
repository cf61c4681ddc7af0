// The keyword editor driven headless through the main window's "&Edit
// keywords" command, with the desktop's dialogs answered by ScriptedPlatform.
#include "WindowFixture.h"
#include "desktop/KeywordEditor.h"
#include "desktop/QtCollator.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using namespace quillon;

namespace {

using Lines = std::vector<std::string>;

using test::ReadAll;
using test::WriteAll;

} // namespace

// Drives the keyword editor through loading, editing, sorting, opening, saving, help and closing.
// QtTest runs init before and cleanup after every test, so each one has a new fixture and
// application. A test queues file names in the scripted platform, then passes its steps to
// ShowEditor, which runs them while the window is up. Three word lists are kept apart throughout:
// the rows of the grid, the editor's keywordBuffer and the main window's keywords. Sorting and
// saving carry the rows into the buffer, and a save that succeeds carries them on to the main
// window.
class KeywordEditorTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void startupLoadsKeywordsInFileOrder();
    void startupWithoutKeywordFileReportsIt();
    void enterStoresUpperCasedWordCutTo13();
    void wordBoxFollowsTheSelectedRowOnEveryDraw();
    void typeAheadFindsUpperCaseRowsFromTheTop();
    void addRecordAppendsEmptyRowsOnly();
    void keywordsSortSortsFiltersAndSelectsTheFirstRow();
    void saveUnderAnotherNameChangesTheMainWindowKeywords();
    void saveFailureLeavesTheMainWindowKeywords();
    void openReplacesEveryRow();
    void openFollowsTheModeOfTheList();
    void openOfAMissingFileLeavesOneEmptyRow();
    void helpAndKeys();
    void menuEntriesCarryTheirHelpContexts();
    void closeAndShowAgainKeepsTheRows();
    void localeComparisonIgnoresCaseOnly();

  private:
    // Replaces the running application by one started on these file contents, or on no file for
    // nullopt. Tests that need other words than init's call it again before ShowEditor.
    void StartApp(const std::optional<QByteArray> &keywords);
    // Shows the editor from the main window's menu and runs act while it is up.
    void ShowEditor(const std::function<void(KeywordEditor &)> &act);
    QString Path(const QString &name) const { return fixture_->programDir.filePath(name); }
    std::string PathStd(const QString &name) const { return Path(name).toStdString(); }

    // Fresh folders for every test; the program folder holds the keyword
    // file each test writes.
    std::unique_ptr<test::WindowFixture> fixture_;
    // These three point into objects the fixture owns. StartApp fetches app_ and editor_ again
    // after each restart, and cleanup clears all three once the fixture is gone.
    ScriptedPlatform *platform_ = nullptr;
    QuillonApp *app_ = nullptr;
    KeywordEditor *editor_ = nullptr;
};

// ---- helpers ------------------------------------------------------------------

void KeywordEditorTest::init() {
    fixture_ = std::make_unique<test::WindowFixture>(
        std::initializer_list<test::WindowFixture::DataFile>{});
    QVERIFY(fixture_->programDir.isValid());
    platform_ = &fixture_->platform;
    // Three words give four rows: ABS, CALL and MOVE in rows 0 to 2 and an empty row 3. Tests that
    // click rows by number without a StartApp of their own count on this layout.
    StartApp(QByteArray("ABS\r\nCALL\r\nMOVE\r\n"));
}

void KeywordEditorTest::cleanup() {
    fixture_.reset();
    platform_ = nullptr;
    app_ = nullptr;
    editor_ = nullptr;
}

void KeywordEditorTest::StartApp(const std::optional<QByteArray> &keywords) {
    fixture_->Stop();
    // Removed in either case, so that with nullopt the application finds no file left from before.
    // The result is ignored because the file need not exist.
    QFile::remove(Path(QStringLiteral("KEYWORDS.TXT")));
    if (keywords)
        WriteAll(Path(QStringLiteral("KEYWORDS.TXT")), *keywords);
    // The file has to be in place by now, as the words are read while the application is created.
    fixture_->Create();
    app_ = fixture_->app.get();
    editor_ = app_->keywordEditor.get();
    QVERIFY(editor_);
}

// Control passes from EditKeywords to the platform's modalHandler and from there to act, then back
// the same way. The handler holds references to locals of this function, so it is taken out again
// after the call.
void KeywordEditorTest::ShowEditor(const std::function<void(KeywordEditor &)> &act) {
    bool ran = false;
    platform_->modalHandler = [&](QDialog *dialog) {
        // The checks expand to a plain return, which does not compile in a handler that returns an
        // int. The inner lambda gives them a void function to leave, and after a failed check the
        // handler still sets ran and returns 0.
        [&] {
            QCOMPARE(dialog, static_cast<QDialog *>(editor_));
            // Simulated clicks and keys and the focus checks need a window that is shown and
            // active, so both states are waited for before act begins.
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            act(*editor_);
        }();
        ran = true;
        return 0;
    };
    app_->mainWindow->EditKeywords();
    platform_->modalHandler = nullptr;
    // Catches a command that came back without showing a dialog, in which case act and its checks
    // would have been skipped unnoticed.
    QVERIFY(ran);
}

namespace {

QRect RowRect(KeywordEditor &editor, int row) {
    return editor.grid->visualRect(editor.grid->model()->index(row, 0));
}

void ClickRow(KeywordEditor &editor, int row) {
    // A row scrolled out of view has a rectangle outside the viewport and the click would miss it,
    // so the row is brought into view before RowRect is asked.
    editor.grid->scrollToItem(editor.grid->item(row, 0));
    QTest::mouseClick(editor.grid->viewport(), Qt::LeftButton, {}, RowRect(editor, row).center());
}

// Types text into the word box as the user would and confirms it with Enter.
void EnterWord(KeywordEditor &editor, const QString &text) {
    QTest::mouseClick(editor.wordBox, Qt::LeftButton);
    // Clears the old word first; otherwise the text would go in at the cursor. With an empty text
    // keyClicks sends nothing, and Enter then confirms an empty box.
    QTest::keyClick(editor.wordBox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor.wordBox, Qt::Key_Delete);
    QTest::keyClicks(editor.wordBox, text);
    QTest::keyClick(editor.wordBox, Qt::Key_Return);
}

} // namespace

// ---- start-up -----------------------------------------------------------------

void KeywordEditorTest::startupLoadsKeywordsInFileOrder() {
    // Five lines with mixed endings: CRLF, a blank line, a bare LF and a last line with no ending.
    // The grid shows them unchanged, abs beside ABS and the single letter X included, and adds one
    // empty row at the end.
    StartApp(QByteArray("MOVE\r\nabs\r\n\r\nABS\nX"));
    QVERIFY(platform_->Messages().empty());
    QCOMPARE(editor_->GridRows(), (Lines{"MOVE", "abs", "", "ABS", "X", ""}));
    QCOMPARE(editor_->SelectedRow(), 0);
    QVERIFY(!editor_->keywordBuffer.Sorted());

    QCOMPARE(editor_->windowTitle(), QStringLiteral("Key Word Editor"));
    QCOMPARE(editor_->wordLabel->text(), QStringLiteral("Word to Edit"));
    ShowEditor([](KeywordEditor &editor) {
        QVERIFY(editor.grid->hasFocus());
        // The box is filled when the grid is drawn, which happens in the event loop, so the check
        // retries instead of reading once.
        QTRY_COMPARE(editor.wordBox->text(), QStringLiteral("MOVE"));
        QCOMPARE(editor.grid->size(), QSize(192, 378));
        QCOMPARE(editor.grid->columnWidth(0), 170);
        QCOMPARE(editor.grid->rowHeight(0), 15);
        QCOMPARE(editor.wordPanel->height(), 32);
    });
}

void KeywordEditorTest::startupWithoutKeywordFileReportsIt() {
    StartApp(std::nullopt);
    const auto messages = platform_->Messages();
    // The main window's own box, then the editor's standard error box.
    QCOMPARE(messages.size(), std::size_t(2));
    QCOMPARE(messages[0].title, std::string("File not found"));
    QCOMPARE(messages[1].title, std::string(kApplicationTitle));
    QCOMPARE(messages[1].text, "Cannot open file " + PathStd(QStringLiteral("KEYWORDS.TXT")) + ".");
    QCOMPARE(messages[1].icon, MessageIcon::Error);
    // The empty row at the end belongs to the grid and not to the list: one row is shown while the
    // buffer counts no entries.
    QCOMPARE(editor_->GridRows(), (Lines{""}));
    QCOMPARE(editor_->keywordBuffer.Size(), std::size_t(0));
}

// ---- the word box -------------------------------------------------------------

void KeywordEditorTest::enterStoresUpperCasedWordCutTo13() {
    ShowEditor([](KeywordEditor &editor) {
        ClickRow(editor, 1);
        // Seventeen characters go in. The first 13 are kept and upper-cased, giving ABC_DEFGHIJKL,
        // and mnop is dropped; box and row show the same result.
        EnterWord(editor, QStringLiteral("abc_defghijklmnop"));
        QCOMPARE(editor.wordBox->text(), QStringLiteral("ABC_DEFGHIJKL"));
        QCOMPARE(editor.GridRows(), (Lines{"ABS", "ABC_DEFGHIJKL", "MOVE", ""}));
        QCOMPARE(editor.SelectedRow(), 1);
        QTRY_VERIFY(editor.grid->hasFocus());
        QVERIFY(editor.isVisible()); // Enter does not end the dialog

        // Blanks stay; an empty word box empties the row.
        ClickRow(editor, 2);
        EnterWord(editor, QStringLiteral(" if "));
        ClickRow(editor, 0);
        EnterWord(editor, QString());
        QCOMPARE(editor.GridRows(), (Lines{"", "ABC_DEFGHIJKL", " IF ", ""}));
    });
    // Editing changes the grid alone.
    QCOMPARE(editor_->keywordBuffer.Entries(), (Lines{"ABS", "CALL", "MOVE"}));
}

void KeywordEditorTest::wordBoxFollowsTheSelectedRowOnEveryDraw() {
    ShowEditor([](KeywordEditor &editor) {
        QTRY_COMPARE(editor.wordBox->text(), QStringLiteral("ABS"));
        QTest::mouseClick(editor.wordBox, Qt::LeftButton);
        QTest::keyClick(editor.wordBox, Qt::Key_End);
        QTest::keyClicks(editor.wordBox, QStringLiteral("zzz"));
        QCOMPARE(editor.wordBox->text(), QStringLiteral("ABSzzz"));
        // Not confirmed: the next draw of the grid shows the row again.
        ClickRow(editor, 2);
        QTRY_COMPARE(editor.wordBox->text(), QStringLiteral("MOVE"));
        QCOMPARE(editor.RowText(0), std::string("ABS"));
        // Up moves from row 2 to row 1, so a selection changed by key refills the box just as a
        // click does.
        QTest::keyClick(editor.grid, Qt::Key_Up);
        QTRY_COMPARE(editor.wordBox->text(), QStringLiteral("CALL"));
    });
}

// ---- type-ahead ---------------------------------------------------------------

void KeywordEditorTest::typeAheadFindsUpperCaseRowsFromTheTop() {
    StartApp(QByteArray("abs\r\nCALL\r\nmod\r\n"));
    ShowEditor([](KeywordEditor &editor) {
        // Make the last row the only one beginning with M.
        ClickRow(editor, 3);
        EnterWord(editor, QStringLiteral("move"));
        QCOMPARE(editor.GridRows(), (Lines{"abs", "CALL", "mod", "MOVE"}));
        ClickRow(editor, 1);
        QTRY_VERIFY(editor.grid->hasFocus());

        struct Case {
            char key;
            // Row selected after the key. The cases build on one another: a key that finds nothing
            // leaves the row of the case before, so a and z both stay on row 1, where c had gone.
            int row;
        };
        // a finds nothing: abs begins with a lower-case letter.
        for (const Case c :
             {Case{'m', 3}, Case{'c', 1}, Case{'a', 1}, Case{'z', 1}, Case{'M', 3}}) {
            // From row 3 the c goes back up to row 1, so the search starts at the top and not at
            // the selection. Both m and M pass over mod in row 2 and find MOVE, so the case of the
            // key does not matter but that of the row does.
            QTest::keyClick(editor.grid, c.key);
            QCOMPARE(editor.SelectedRow(), c.row);
        }
        QTRY_COMPARE(editor.wordBox->text(), QStringLiteral("MOVE"));

        // The space bar finds the first empty row.
        editor.addRowEntry->trigger();
        QTest::keyClick(editor.grid, Qt::Key_Space);
        QCOMPARE(editor.SelectedRow(), 4);

        // In the word box the key just types.
        ClickRow(editor, 1);
        QTRY_COMPARE(editor.wordBox->text(), QStringLiteral("CALL"));
        QTest::mouseClick(editor.wordBox, Qt::LeftButton);
        QTest::keyClick(editor.wordBox, Qt::Key_End);
        QTest::keyClick(editor.wordBox, 'm');
        QCOMPARE(editor.SelectedRow(), 1);
        QCOMPARE(editor.wordBox->text(), QStringLiteral("CALLm"));
    });
}

// ---- menu commands ------------------------------------------------------------

void KeywordEditorTest::addRecordAppendsEmptyRowsOnly() {
    ShowEditor([](KeywordEditor &editor) {
        ClickRow(editor, 1);
        for (int i = 0; i < 3; ++i)
            editor.addRowEntry->trigger();
        QCOMPARE(editor.GridRows(), (Lines{"ABS", "CALL", "MOVE", "", "", "", ""}));
        QCOMPARE(editor.SelectedRow(), 1);
    });
    QCOMPARE(editor_->keywordBuffer.Entries(), (Lines{"ABS", "CALL", "MOVE"}));
}

void KeywordEditorTest::keywordsSortSortsFiltersAndSelectsTheFirstRow() {
    StartApp(QByteArray("abs\r\nX\r\nCALL\r\n\r\nABS\r\n"));
    ShowEditor([](KeywordEditor &editor) {
        ClickRow(editor, 4);
        // The rows pass through the buffer: X is dropped for its single letter, the blank rows go,
        // and ABS counts as a repeat of abs, of which the first is kept. That leaves abs and CALL,
        // followed by the grid's empty row.
        editor.sortEntry->trigger();
        QCOMPARE(editor.GridRows(), (Lines{"abs", "CALL", ""}));
        QCOMPARE(editor.SelectedRow(), 0);
        QTRY_COMPARE(editor.wordBox->text(), QStringLiteral("abs"));
    });
    QVERIFY(editor_->keywordBuffer.Sorted());
    // Sorting writes nothing and leaves the main window's list alone.
    QVERIFY(app_->mainWindow->keywords.Contains("X"));
    QCOMPARE(ReadAll(Path(QStringLiteral("KEYWORDS.TXT"))),
             std::string("abs\r\nX\r\nCALL\r\n\r\nABS\r\n"));
}

void KeywordEditorTest::saveUnderAnotherNameChangesTheMainWindowKeywords() {
    const std::string original = ReadAll(Path(QStringLiteral("KEYWORDS.TXT")));
    QVERIFY(app_->mainWindow->keywords.Contains("call"));
    // Answers are queued before the editor opens and used up one per file dialog. This name has no
    // extension, so the file written is mine.TXT, with the dialog's default added.
    platform_->fileAnswers.push_back(PathStd(QStringLiteral("mine")));
    ShowEditor([](KeywordEditor &editor) {
        ClickRow(editor, 1);
        EnterWord(editor, QStringLiteral("goto"));
        ClickRow(editor, 3);
        EnterWord(editor, QStringLiteral("x"));
        editor.addRowEntry->trigger();
        ClickRow(editor, 4);
        EnterWord(editor, QStringLiteral("abs"));
        // Saving collects the rows as a sort does, without the single letter X and the second ABS,
        // so file and main window get ABS, GOTO and MOVE. Unlike a sort it does not refill the
        // grid from the buffer.
        editor.saveEntry->trigger();
        // The grid stays as it was, short and duplicate rows included.
        QCOMPARE(editor.GridRows(), (Lines{"ABS", "GOTO", "MOVE", "X", "ABS"}));
        QCOMPARE(editor.SelectedRow(), 4);
    });
    const auto dialogs = platform_->CallsOf(PlatformCall::Kind::SaveFile);
    QCOMPARE(dialogs.size(), std::size_t(1));
    QCOMPARE(dialogs[0].file.filter, std::string("Keyword Files (*.TXT)|*.TXT"));
    QCOMPARE(dialogs[0].file.defaultExt, std::string("TXT"));
    QVERIFY(platform_->Messages().empty());

    QCOMPARE(ReadAll(Path(QStringLiteral("mine.TXT"))), std::string("ABS\r\nGOTO\r\nMOVE\r\n"));
    QCOMPARE(ReadAll(Path(QStringLiteral("KEYWORDS.TXT"))), original);
    // The following conversions use the saved words.
    const auto &keywords = app_->mainWindow->keywords;
    QCOMPARE(keywords.Entries(), (Lines{"ABS", "GOTO", "MOVE"}));
    QVERIFY(keywords.Contains("goto"));
    QVERIFY(!keywords.Contains("CALL"));
    QVERIFY(editor_->keywordBuffer.Sorted());

    // Nothing worth keeping: an empty file and an empty list.
    platform_->fileAnswers.push_back(PathStd(QStringLiteral("empty.TXT")));
    ShowEditor([](KeywordEditor &editor) {
        // Sorting first shrinks the five rows left from the first show to ABS, GOTO, MOVE and an
        // empty one. Turning rows 0 to 2 into Q then leaves nothing longer than one letter.
        editor.sortEntry->trigger();
        for (int row = 0; row < 3; ++row) {
            ClickRow(editor, row);
            EnterWord(editor, QStringLiteral("q"));
        }
        editor.saveEntry->trigger();
    });
    QCOMPARE(ReadAll(Path(QStringLiteral("empty.TXT"))), std::string());
    QVERIFY(app_->mainWindow->keywords.Empty());

    // Cancelling the dialog writes nothing.
    const auto before = app_->mainWindow->keywords.Entries();
    // No answer is queued any more, which counts as a cancelled dialog. The dialog itself is still
    // recorded, hence three calls in all.
    ShowEditor([](KeywordEditor &editor) { editor.saveEntry->trigger(); });
    QCOMPARE(platform_->CallsOf(PlatformCall::Kind::SaveFile).size(), std::size_t(3));
    QCOMPARE(app_->mainWindow->keywords.Entries(), before);
}

void KeywordEditorTest::saveFailureLeavesTheMainWindowKeywords() {
    const std::string target = PathStd(QStringLiteral("no-such-folder/k.TXT"));
    platform_->fileAnswers.push_back(target);
    ShowEditor([](KeywordEditor &editor) {
        ClickRow(editor, 0);
        EnterWord(editor, QStringLiteral("zed"));
        editor.saveEntry->trigger();
    });
    const auto messages = platform_->Messages();
    QCOMPARE(messages.size(), std::size_t(1));
    QCOMPARE(messages[0].title, std::string(kApplicationTitle));
    QCOMPARE(messages[0].text, "Cannot create file " + target + ".");
    // Shows the order of a save. The rows ZED, CALL, MOVE were collected and sorted into the
    // buffer before the write, while the main window's list is replaced after a successful write
    // and so still has the old words.
    QCOMPARE(editor_->keywordBuffer.Entries(), (Lines{"CALL", "MOVE", "ZED"}));
    QCOMPARE(app_->mainWindow->keywords.Entries(), (Lines{"ABS", "CALL", "MOVE"}));
}

void KeywordEditorTest::openReplacesEveryRow() {
    WriteAll(Path(QStringLiteral("short.txt")), "IF\r\n");
    WriteAll(Path(QStringLiteral("empty.txt")), "");
    platform_->fileAnswers.push_back(PathStd(QStringLiteral("short.txt")));
    platform_->fileAnswers.push_back(PathStd(QStringLiteral("empty.txt")));
    ShowEditor([](KeywordEditor &editor) {
        // Five rows now, against one word in the file: nothing of the longer list may remain below
        // IF and its empty row.
        editor.addRowEntry->trigger();
        ClickRow(editor, 2);
        editor.openEntry->trigger();
        QCOMPARE(editor.GridRows(), (Lines{"IF", ""}));
        QCOMPARE(editor.SelectedRow(), 0);
        QTRY_COMPARE(editor.wordBox->text(), QStringLiteral("IF"));
        editor.openEntry->trigger();
        QCOMPARE(editor.GridRows(), (Lines{""}));
    });
    const auto dialogs = platform_->CallsOf(PlatformCall::Kind::OpenFile);
    QCOMPARE(dialogs.size(), std::size_t(2));
    QCOMPARE(dialogs[0].file.filter, std::string("Keyword Files (*.TXT)|*.TXT"));
    QCOMPARE(dialogs[0].file.defaultExt, std::string("TXT"));
    // Opening is not saving.
    QCOMPARE(app_->mainWindow->keywords.Entries(), (Lines{"ABS", "CALL", "MOVE"}));
}

void KeywordEditorTest::openFollowsTheModeOfTheList() {
    WriteAll(Path(QStringLiteral("k.txt")), "MOVE\r\n\r\nabs\r\nABS\r\n");
    platform_->fileAnswers.push_back(PathStd(QStringLiteral("k.txt")));
    platform_->fileAnswers.push_back(PathStd(QStringLiteral("k.txt")));
    ShowEditor([](KeywordEditor &editor) {
        editor.openEntry->trigger();
        QCOMPARE(editor.GridRows(), (Lines{"MOVE", "", "abs", "ABS", ""}));
        editor.sortEntry->trigger();
        // The same file again, but the buffer has stayed in sorted mode, so loading puts the words
        // in order and drops ABS as a repeat of abs. The blank line stays and comes first: reading
        // a file does not filter short words the way collecting rows does.
        editor.openEntry->trigger();
        QCOMPARE(editor.GridRows(), (Lines{"", "abs", "MOVE", ""}));
    });
}

void KeywordEditorTest::openOfAMissingFileLeavesOneEmptyRow() {
    const std::string missing = PathStd(QStringLiteral("gone.TXT"));
    platform_->fileAnswers.push_back(missing);
    ShowEditor([](KeywordEditor &editor) { editor.openEntry->trigger(); });
    const auto messages = platform_->Messages();
    QCOMPARE(messages.size(), std::size_t(1));
    QCOMPARE(messages[0].text, "Cannot open file " + missing + ".");
    // The failed open has already emptied the list: the words from start-up are gone from rows and
    // buffer alike.
    QCOMPARE(editor_->GridRows(), (Lines{""}));
    QCOMPARE(editor_->keywordBuffer.Size(), std::size_t(0));
}

// ---- help, keys, closing ------------------------------------------------------

void KeywordEditorTest::helpAndKeys() {
    ShowEditor([this](KeywordEditor &editor) {
        QTest::keyClick(editor.grid, Qt::Key_F1);
        QTest::keyClick(editor.wordBox, Qt::Key_F1);
        editor.helpEntry->trigger();
        QCOMPARE(platform_->HelpContexts(), (std::vector<int>{300, 300}));

        // Arrows and End move the selection as in any grid.
        ClickRow(editor, 0);
        QTest::keyClick(editor.grid, Qt::Key_Down);
        QCOMPARE(editor.SelectedRow(), 1);
        QTest::keyClick(editor.grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(editor.SelectedRow(), 3);

        // A QDialog closes on Escape by default; the editor must stay open, whether the grid or
        // the word box gets the key.
        QTest::keyClick(editor.grid, Qt::Key_Escape);
        QTest::keyClick(editor.wordBox, Qt::Key_Escape);
        QVERIFY(editor.isVisible());
        // The close box does.
        editor.close();
        QVERIFY(!editor.isVisible());
    });
}

void KeywordEditorTest::menuEntriesCarryTheirHelpContexts() {
    struct Entry {
        const char *name;
        const char *caption;
        int context;
    };
    // Object name, caption with its mnemonic, and help context. N2 is the separator, with no text
    // and context 0, and File1 has a topic of its own.
    const Entry entries[] = {
        {"Close1", "&Close", 300},
        {"File1", "&File", 320},
        {"Open1", "&Open", 300},
        {"Save1", "&Save", 300},
        {"N2", "", 0},
        {"Addrecord2", "&Add record", 300},
        {"Keywordsssort1", "&Keywords sort", 300},
        {"N1", "&?", 300},
        {"Help1", "&Help", 300},
    };
    for (const Entry &e : entries) {
        QAction *action = editor_->MenuItem(QString::fromLatin1(e.name));
        QVERIFY2(action, e.name);
        QCOMPARE(action->text(), QString::fromLatin1(e.caption));
        QCOMPARE(KeywordEditor::HelpContextOf(action), e.context);
    }
    QCOMPARE(
        editor_->menuBar->actions(),
        (QList<QAction *>{editor_->closeEntry, editor_->fileMenuEntry, editor_->helpMenuEntry}));
    QCOMPARE(editor_->fileMenuEntry->menu()->actions(),
             (QList<QAction *>{editor_->openEntry, editor_->saveEntry, editor_->fileSeparator,
                               editor_->addRowEntry, editor_->sortEntry}));

    // F1 on a highlighted entry opens its topic; with none highlighted, the menu's.
    ShowEditor([this](KeywordEditor &editor) {
        QMenu *file = editor.fileMenuEntry->menu();
        // Activating the entry drops its menu down with nothing highlighted yet, so the first F1
        // gives File's 320 and the second, on the sort entry, 300.
        editor.menuBar->setActiveAction(editor.fileMenuEntry);
        QTRY_VERIFY(file->isVisible());
        QTest::keyClick(file, Qt::Key_F1);
        file->setActiveAction(editor.sortEntry);
        QTest::keyClick(file, Qt::Key_F1);
        file->close();
        QCOMPARE(platform_->HelpContexts(), (std::vector<int>{320, 300}));
    });
}

void KeywordEditorTest::closeAndShowAgainKeepsTheRows() {
    ShowEditor([](KeywordEditor &editor) {
        ClickRow(editor, 2);
        EnterWord(editor, QStringLiteral("loop"));
        editor.addRowEntry->trigger();
        ClickRow(editor, 1);
        QTest::mouseClick(editor.wordBox, Qt::LeftButton);
        QVERIFY(editor.wordBox->hasFocus());
        // One editor object serves both shows: closing hides it, and its rows, selection and focus
        // are still there for the second ShowEditor.
        editor.closeEntry->trigger();
        QVERIFY(!editor.isVisible());
    });
    ShowEditor([](KeywordEditor &editor) {
        QCOMPARE(editor.GridRows(), (Lines{"ABS", "CALL", "LOOP", "", ""}));
        QCOMPARE(editor.SelectedRow(), 1);
        QTRY_COMPARE(editor.wordBox->text(), QStringLiteral("CALL"));
        // The focus is back where it was when the window closed.
        QTRY_VERIFY(editor.wordBox->hasFocus());
    });
    QCOMPARE(platform_->CallsOf(PlatformCall::Kind::Modal).size(), std::size_t(2));
    QVERIFY(platform_->Messages().empty());
}

// ---- the locale's comparison --------------------------------------------------

void KeywordEditorTest::localeComparisonIgnoresCaseOnly() {
    // The locale is named outright so that the result does not depend on the machine running the
    // test.
    const QtCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(collator.Compare("abs", "ABS"), 0);
    QCOMPARE(collator.Compare("\xE9T\xC9", "\xC9t\xE9"), 0); // ETE with acute accents
    QVERIFY(collator.Compare("ab", "ABS") < 0);
    QVERIFY(collator.Compare("", "a") < 0);
    // Accented letters go with their base letter, not after Z as their bytes would.
    quillon::KeywordBuffer buffer(collator);
    // The row bahn repeats Bahn and is dropped, the first spelling staying. The words with and
    // without the umlaut both stay, because only case is ignored, and byte C4 sorts beside A
    // although it is greater than the byte of Z.
    buffer.CollectRows({"Zug", "\xC4pfel", "Bahn", "APFEL", "bahn"});
    QCOMPARE(buffer.Entries(), (Lines{"APFEL", "\xC4pfel", "Bahn", "Zug"}));
}

// QTEST_MAIN supplies a main with the QApplication that widgets need. The moc output is included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(KeywordEditorTest)
#include "tst_keyword_editor.moc"
