// The main window driven headless: menus, file commands, captions, names,
// help calls and the error paths, with every dialog answered by the script.
#include "WindowFixture.h"
#include "desktop/platform/QtText.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

using namespace quillon;
using test::ReadAll;
using test::WindowFixture;
using test::WriteAll;

// Triggers the main window's menu entries by name and checks the text, caption, stored names,
// written files and the platform's record of calls. One fixture serves the whole class:
// initTestCase fills its work folder once, while init and cleanup start and stop an application
// around every test and every data row. A test queues file names in platform.fileAnswers before a
// command that opens a dialog; with none queued the dialog counts as cancelled. Opening and saving
// set caption and name before they touch the file, so the failure tests check what has changed by
// then and what has not.
class MainWindowTest : public QObject {
    Q_OBJECT

  private:
    WindowFixture fixture;
    // Refers to a member of fixture and so has to be declared after it: members are initialised in
    // the order of their declaration.
    ScriptedPlatform &platform = fixture.platform;

    // Asked of the fixture on every use and not kept, because start replaces the application, even
    // in the middle of a test.
    QuillonApp *app() { return fixture.app.get(); }
    MainWindow &form() { return fixture.Window(); }
    std::string work(const char *name) { return fixture.Work(name); }
    std::string caption() { return ToUtf8(form().windowTitle()); }
    // init has already started an application without arguments; a test that needs a command line
    // or another folder content calls this again.
    void start(std::vector<std::string> args = {}) { fixture.Start(std::move(args)); }
    void trigger(const char *name) { fixture.Trigger(name); }

  private slots:
    void initTestCase() {
        // The three files differ in line ending and in dots: CRLF with one dot, LF with two, a
        // bare CR with none. openTsk relies on these differences, and htmlSave on the dot in the
        // folder name v1.2.
        WriteAll(work("demo.tsk"), "MOVE X=1 'go\r\nWAIT IDLE\r\n");
        WriteAll(work("my.prog.tsk"), "PRINT \"my\"\n");
        WriteAll(work("nodot"), "STOP\r");
        QDir(fixture.workDir.path()).mkdir(QStringLiteral("v1.2"));
    }
    void init() { start(); }
    void cleanup() { fixture.Stop(); }

    void menusReadAsTabled() {
        struct Item {
            const char *name;
            const char *caption;
            int help;
            bool enabled;
        };
        // The help column is the entry's own context. Contents1 and ProgramHistory1 have 0 and
        // fall back on their menu's 130 when F1 is pressed, as f1OnAHighlightedMenuEntry checks.
        // Captions are compared with their trailing blanks.
        const Item items[] = {
            {"File1", "&File    ", 100, true},
            {"New1", "&New", 100, true},
            {"Open1", "&Open TSK", 100, true},
            {"SaveTSK1", "&TSK save", 100, true},
            {"HTMLsave1", "&HTML save", 100, true},
            {"Exit1", "&Exit", 100, true},
            {"Process1", "&Process    ", 110, true},
            {"Formattask1", "&Format task", 110, true},
            {"Convert1", "Convert to &HTML", 110, true},
            {"ConverttoRTF1", "Convert to &RTF ", 0, false},
            {"Makewholepage1", "&Make whole page", 110, true},
            {"AutomaticOFPS1", "&Automatic (O,F,P,S)", 110, true},
            {"Makesite1", "Make si&te...", 140, true},
            {"Pagesetup1", "&Setup", 120, true},
            {"Pagesetup2", "&Page setup", 120, true},
            {"Keywordedit1", "&Edit keywords", 120, true},
            {"Help1", "&Help", 130, true},
            {"Contents1", "&Contents", 0, true},
            {"Help2", "&Index", 10, true},
            {"ProgramHistory1", "&Program History", 0, true},
            {"MyHomepage1", "&My Home Page", 0, true},
            {"About1", "&About", 130, true},
        };
        for (const auto &item : items) {
            QAction *action = form().MenuItem(QString::fromLatin1(item.name));
            QVERIFY2(action, item.name);
            QCOMPARE(action->text(), QString::fromLatin1(item.caption));
            QCOMPARE(MainWindow::HelpContextOf(action), item.help);
            QCOMPARE(action->isEnabled(), item.enabled);
            // The entries of this table have no key; those that do are checked singly at the end.
            QVERIFY(action->shortcut().isEmpty());
        }
        // Order of the menus and of the entries within them, separators included.
        QStringList order;
        // Builds one string of object names, each menu followed by its entries, such as File1 New1
        // Open1 N2(-). An entry added, moved or removed in the window has to be changed in the
        // expected string too. Everything on the bar must have a menu, since menu() is used
        // directly.
        for (QAction *top : form().menuBar()->actions()) {
            order << top->objectName();
            for (QAction *entry : top->menu()->actions())
                order << entry->objectName() + (entry->isSeparator() ? "(-)" : "");
        }
        QCOMPARE(order.join(' '),
                 QStringLiteral(
                     "File1 New1 Open1 N2(-) SaveTSK1 HTMLsave1 N1(-) Exit1 RecentFiles1 "
                     "Process1 Formattask1 Convert1 ConverttoRTF1 Makewholepage1 N3(-) "
                     "AutomaticOFPS1 N6(-) Makesite1 Preview1 Pagesetup1 Pagesetup2 Keywordedit1 "
                     "Help1 Contents1 "
                     "Help2 ProgramHistory1 N4(-) MyHomepage1 N5(-) About1 Search1 Gotoline1 Find1 "
                     "Findnext1 Replace1"));
        // The menu added after them, with its key.
        QAction *goTo = form().MenuItem(QStringLiteral("Gotoline1"));
        QCOMPARE(goTo->text(), QStringLiteral("&Go to line..."));
        QCOMPARE(goTo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
        QCOMPARE(form().MenuItem(QStringLiteral("Find1"))->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_F));
        QCOMPARE(form().MenuItem(QStringLiteral("Findnext1"))->shortcut(),
                 QKeySequence(Qt::Key_F3));
        QCOMPARE(form().MenuItem(QStringLiteral("Replace1"))->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_H));
    }

    void designStateAtStart() {
        QCOMPARE(caption(), std::string("Quillon Conversion"));
        QCOMPARE(app()->aboutTexts.captionPrefix, std::string("Quillon Conversion - "));
        QCOMPARE(form().workEditor->toPlainText(), QString());
        // An empty editor gives no lines at all, not one empty line.
        QVERIFY(form().WorkText().empty());
        QCOMPARE(form().workEditor->lineWrapMode(), QPlainTextEdit::NoWrap);
        // Courier New's widths at 9 points, in the face the machine really has.
        QCOMPARE(QFontInfo(form().workEditor->font()).family(), QStringLiteral("Liberation Mono"));
        // Nine points at 96 dots per inch are 9 * 96 / 72 = 12 pixels. QFontInfo describes the
        // font that was found, not the one asked for.
        QCOMPARE(QFontInfo(form().workEditor->font()).pixelSize(), 12);
        // The outer size, once the window system reports a frame; the client
        // size where it reports none.
        const auto outer = [this] {
            return form().frameGeometry().size() == form().size() ? form().size()
                                                                  : form().frameGeometry().size();
        };
        // The frame may be reported some time after the window is shown, so outer is evaluated
        // again until it fits or the wait runs out.
        QTRY_COMPARE(outer(), QSize(590, 375));
        QVERIFY(platform.Messages().empty());
        QVERIFY(form().keywords.Contains("move"));
    }

    void startWithArgument() {
        const std::string task = work("demo.tsk");
        start({task});
        // A task named on the command line is treated unlike one opened from the menu: the caption
        // has the single dash, and currentName keeps the full path where Open1 would cut it to
        // demo.
        QCOMPARE(caption(), "Quillon Conversion - " + task);
        QCOMPARE(form().currentName, task);
        QCOMPARE(form().taskFileName, std::string("demo.tsk"));
        QCOMPARE(form().WorkText(), (std::vector<std::string>{"MOVE X=1 'go", "WAIT IDLE"}));
    }

    void startWithArgumentThatCannotBeOpened() {
        const std::string task = work("gone.tsk");
        start({task});
        // Reported in the standard error box; caption and name already set.
        const auto messages = platform.Messages();
        QCOMPARE(messages.size(), size_t(1));
        QCOMPARE(messages[0].title, std::string("Velmar Quillon convertor"));
        QCOMPARE(messages[0].text, "Cannot open file " + task + ".");
        QCOMPARE(messages[0].icon, MessageIcon::Error);
        QCOMPARE(caption(), "Quillon Conversion - " + task);
        // Still empty, because the bare file name is stored after a successful read, while the
        // caption is set before it.
        QCOMPARE(form().taskFileName, std::string());
    }

    void missingKeywordFileIsReportedAtStart() {
        QVERIFY(QFile::rename(fixture.programDir.path() + "/KEYWORDS.TXT",
                              fixture.programDir.path() + "/K.bak"));
        start();
        // The file is put back before the checks, because a failed check returns at once and the
        // later tests share this folder.
        QVERIFY(QFile::rename(fixture.programDir.path() + "/K.bak",
                              fixture.programDir.path() + "/KEYWORDS.TXT"));
        QVERIFY(!platform.Messages().empty());
        // The main window's box comes first. The keyword editor reports the same file in a box of
        // its own, so just the front one is looked at.
        const auto box = platform.Messages().front();
        QCOMPARE(box.title, std::string("File not found"));
        QCOMPARE(box.text, std::string("The File KEYWORDS.TXT could not be found."));
        QCOMPARE(box.icon, MessageIcon::Error);
        QCOMPARE(box.buttons, MessageButtons::Ok);
        QVERIFY(form().keywords.Empty());
    }

    void openTsk_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("currentName");
        QTest::addColumn<QString>("taskFileName");
        // currentName is the file name up to its first dot: my.prog.tsk gives my, and a name
        // without a dot gives an empty string. taskFileName keeps the file name whole.
        QTest::newRow("demo.tsk") << "demo.tsk"
                                  << "demo"
                                  << "demo.tsk";
        QTest::newRow("my.prog.tsk") << "my.prog.tsk"
                                     << "my"
                                     << "my.prog.tsk";
        QTest::newRow("no dot") << "nodot"
                                << ""
                                << "nodot";
    }
    void openTsk() {
        QFETCH(QString, file);
        QFETCH(QString, currentName);
        QFETCH(QString, taskFileName);
        const std::string path = work(file.toLatin1().constData());
        platform.fileAnswers.push_back(path);
        trigger("Open1");
        const auto dialogs = platform.CallsOf(PlatformCall::Kind::OpenFile);
        QCOMPARE(dialogs.size(), size_t(1));
        QCOMPARE(dialogs[0].file.filter, std::string("Task Files (*.TSK)|*.TSK"));
        QCOMPARE(dialogs[0].file.defaultExt, std::string());
        // The prefix already ends in a blank and the command adds a blank and two dashes of its
        // own, which makes the two blanks in a row.
        QCOMPARE(caption(), "Quillon Conversion -  -- " + path);
        QCOMPARE(form().currentName, currentName.toStdString());
        QCOMPARE(form().taskFileName, taskFileName.toStdString());
        QVERIFY(!form().WorkText().empty());
    }

    void openCancelledChangesNothing() {
        form().SetWorkText({"kept"});
        trigger("Open1");
        QCOMPARE(caption(), std::string("Quillon Conversion"));
        QCOMPARE(form().WorkText(), std::vector<std::string>{"kept"});
    }

    void openFailureStopsAfterTheCaption() {
        form().SetWorkText({"kept"});
        const std::string path = work("missing.tsk");
        platform.fileAnswers.push_back(path);
        // The command sets the caption and the full path, then reads. The failure ends it there,
        // before the name is cut, the text replaced and taskFileName stored.
        trigger("Open1");
        QCOMPARE(platform.Messages().size(), size_t(1));
        QCOMPARE(platform.Messages()[0].text, "Cannot open file " + path + ".");
        QCOMPARE(platform.Messages()[0].title, std::string("Velmar Quillon convertor"));
        QCOMPARE(caption(), "Quillon Conversion -  -- " + path);
        QCOMPARE(form().currentName, path); // the name reduction did not happen
        QCOMPARE(form().WorkText(), std::vector<std::string>{"kept"});
        QCOMPARE(form().taskFileName, std::string());
    }

    void htmlSave_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        // A dot anywhere in the path counts as an extension. So out becomes out.HTML, v1.2/out
        // stays bare because of its folder, and out.txt keeps its own ending.
        QTest::newRow("no dot") << "out"
                                << "out.HTML";
        QTest::newRow("dot in folder only") << "v1.2/out"
                                            << "v1.2/out";
        QTest::newRow("extension kept") << "out.txt"
                                        << "out.txt";
    }
    void htmlSave() {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        // Opening a task first supplies both the text to be written and the currentName demo that
        // the dialog proposes.
        platform.fileAnswers.push_back(work("demo.tsk"));
        trigger("Open1");
        // The name without dots anywhere is typed into a folder with none.
        const std::string chosenPath =
            chosen.contains('.') ? work(chosen.toLatin1().constData())
                                 : (QDir::tempPath() + "/quillon-html-" + chosen).toStdString();
        const std::string expected =
            chosen.contains('.') ? work(written.toLatin1().constData()) : chosenPath + ".HTML";
        // With a dot in this path the command would add no .HTML, so the first row could not show
        // its case.
        if (!chosen.contains('.') && QDir::tempPath().contains('.'))
            QSKIP("the temporary folder has a dot in its path");
        platform.fileAnswers.push_back(chosenPath);
        trigger("HTMLsave1");
        const auto saves = platform.CallsOf(PlatformCall::Kind::SaveFile);
        QCOMPARE(saves.size(), size_t(1));
        QCOMPARE(saves[0].file.fileName, std::string("demo")); // the base name alone
        QCOMPARE(saves[0].file.filter,
                 std::string("HTLM File (*.HTML)|*.HTML|Text File (*.TXT)|*.TXT"));
        QCOMPARE(saves[0].file.defaultExt, std::string());
        // Unlike Open1, a save leaves the full path in currentName.
        QCOMPARE(form().currentName, expected);
        QCOMPARE(caption(), "Quillon Conversion - " + expected);
        QCOMPARE(ReadAll(QString::fromStdString(expected)),
                 std::string("MOVE X=1 'go\r\nWAIT IDLE\r\n"));
        // The row without a dot writes to the system's temporary folder, outside the fixture's
        // own, so the file is removed by hand.
        QFile::remove(QString::fromStdString(expected));
    }

    void tskSaveProposals() {
        // Before any open: an empty proposal.
        form().SetWorkText({"A=1", "B=2"});
        const std::string first = work("first");
        platform.fileAnswers.push_back(first);
        trigger("SaveTSK1");
        auto saves = platform.CallsOf(PlatformCall::Kind::SaveFile);
        QCOMPARE(saves.size(), size_t(1));
        QCOMPARE(saves[0].file.fileName, std::string());
        QCOMPARE(saves[0].file.defaultExt, std::string("TSK"));
        QCOMPARE(saves[0].file.filter,
                 std::string(
                     "Task Files (*.TSK)|*.TSK|Text File (*.TXT)|*.TXT|HTLM File (*.HTML)|*.HTML"));
        // The dialog adds TSK to a name typed without extension; the command adds nothing.
        QCOMPARE(form().currentName, first + ".TSK");
        QCOMPARE(caption(), "Quillon Conversion - " + first + ".TSK");
        QCOMPARE(ReadAll(QString::fromStdString(first + ".TSK")), std::string("A=1\r\nB=2\r\n"));

        // After an open: that task's full path.
        platform.fileAnswers.push_back(work("my.prog.tsk"));
        trigger("Open1");
        // An explicit nullopt cancels the dialog, just as an empty queue does.
        platform.fileAnswers.push_back(std::nullopt);
        trigger("SaveTSK1");
        // Fetched again because the second dialog was recorded after the first list was taken;
        // back is the newest call.
        saves = platform.CallsOf(PlatformCall::Kind::SaveFile);
        // The proposal is the full path although currentName has been cut to my: SaveTSK1 does not
        // take its proposal from currentName, as HTMLsave1 does.
        QCOMPARE(saves.back().file.fileName, work("my.prog.tsk"));
        QCOMPARE(form().currentName, std::string("my")); // cancelled: nothing changed
    }

    void newEmptiesTheTextAndKeepsNames() {
        platform.fileAnswers.push_back(work("demo.tsk"));
        trigger("Open1");
        const std::string shown = caption();
        // New1 clears the text alone. Caption and names still belong to demo.tsk, so the next HTML
        // save proposes demo as before.
        trigger("New1");
        QVERIFY(form().WorkText().empty());
        QCOMPARE(caption(), shown);
        QCOMPARE(form().currentName, std::string("demo"));
        QCOMPARE(form().taskFileName, std::string("demo.tsk"));
        trigger("HTMLsave1"); // cancelled, but the proposal is the old name
        QCOMPARE(platform.CallsOf(PlatformCall::Kind::SaveFile).back().file.fileName,
                 std::string("demo"));
    }

    void saveThatCannotBeCreatedKeepsTextAndOldFile() {
        // No command in this test is given this file. It is compared at the end to show that the
        // failed saves left it as it was.
        const QString target = fixture.workDir.path() + "/keep.HTML";
        WriteAll(target, "old page\r\n");
        form().SetWorkText({"new page"});
        // A folder that does not exist, then a file whose name is taken by a folder.
        const std::string noFolder = work("no/such/folder/page.HTML");
        platform.fileAnswers.push_back(noFolder);
        trigger("HTMLsave1");
        QCOMPARE(platform.Messages().back().text, "Cannot create file " + noFolder + ".");
        QCOMPARE(platform.Messages().back().icon, MessageIcon::Error);
        QCOMPARE(caption(), "Quillon Conversion - " + noFolder); // set before the write
        QCOMPARE(form().WorkText(), std::vector<std::string>{"new page"});

        // A folder of that name blocks the file although its parent folder exists; the message is
        // the same as for a path whose folders do not exist.
        QDir(fixture.workDir.path()).mkdir("taken.TSK");
        platform.fileAnswers.push_back(work("taken.TSK"));
        trigger("SaveTSK1");
        QCOMPARE(platform.Messages().back().text, "Cannot create file " + work("taken.TSK") + ".");
        QCOMPARE(ReadAll(target), std::string("old page\r\n"));
    }

    void textRoundTripKeepsEveryByte() {
        std::string bytes;
        // The 253 byte values other than NUL, CR and LF go on one line, since those three would
        // end the text or the line. The second line has bytes A0 around a blank: toPlainText turns
        // non-breaking spaces into ordinary ones, so a save that used it would not give the same
        // bytes back.
        for (int b = 1; b < 256; ++b)
            if (b != '\r' && b != '\n')
                bytes.push_back(static_cast<char>(b));
        const QString task = fixture.workDir.path() + "/bytes.tsk";
        WriteAll(task, QByteArray::fromStdString(bytes + "\r\n\xa0 \xa0\r\n"));
        platform.fileAnswers.push_back(task.toStdString());
        trigger("Open1");
        const std::string copy = work("copy.TSK");
        platform.fileAnswers.push_back(copy);
        trigger("SaveTSK1");
        QCOMPARE(ReadAll(QString::fromStdString(copy)), ReadAll(task));
    }

    // The raw text's lines are those its bytes would give when read from a
    // file: paragraph and line separators break lines, a CR before one of
    // them is part of the same break, a NUL ends the text.
    void rawTextLines_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QList<QByteArray>>("lines");
        using Lines = QList<QByteArray>;
        // A break ends a line and does not begin one: the final separator adds no empty third
        // line, so this row and the next expect the same result.
        QTest::newRow("paragraphs") << u"a\u2029b\u2029"_qs << Lines{"a", "b"};
        QTest::newRow("no final break") << u"a\u2029b"_qs << Lines{"a", "b"};
        QTest::newRow("line separator") << u"a\u2028b"_qs << Lines{"a", "b"};
        QTest::newRow("CR before a separator") << u"a\r\u2029b"_qs << Lines{"a", "b"};
        QTest::newRow("CR, CR") << u"a\r\rb"_qs << Lines{"a", "", "b"};
        // LF then CR are two breaks with an empty line between them, unlike CR then LF, which the
        // row with long lines counts as one.
        QTest::newRow("LF, CR") << u"a\n\rb"_qs << Lines{"a", "", "b"};
        QTest::newRow("empty lines") << u"\u2029\u2029x"_qs << Lines{"", "", "x"};
        // The length is given because the text has a NUL inside. The 8 counts its seven characters
        // and the literal's closing NUL; c and d must not show up in the lines.
        QTest::newRow("NUL ends the text")
            << QStringView(u"a\u2029b\0c\u2029d", 8).toString() << Lines{"a", "b"};
        // Lines hold one byte per character: U+00E9 becomes E9 and the euro sign U+20AC becomes
        // 80, where UTF-8 would need two and three bytes.
        QTest::newRow("Windows-1252 bytes") << u"\u00e9\u20ac\u2029x"_qs << Lines{"\xe9\x80", "x"};
        // Lines longer than the eight characters read at once.
        QTest::newRow("long lines") << u"0123456789abcdef\r\n0123456\u00e9789abcdef\u20ac\u2028z"_qs
                                    << Lines{"0123456789abcdef",
                                             "0123456\xe9"
                                             "789abcdef\x80",
                                             "z"};
        // The LF is the last of the first eight characters. The second line fills the next eight
        // exactly, so its CR is the first character after them.
        QTest::newRow("a break at the eighth")
            << u"0123456\n01234567\r"_qs << Lines{"0123456", "01234567"};
    }
    void rawTextLines() {
        QFETCH(QString, raw);
        QFETCH(QList<QByteArray>, lines);
        std::vector<std::string> expected;
        for (const QByteArray &line : lines)
            expected.push_back(line.toStdString());
        QCOMPARE(TextToLines(raw), expected);
    }

    void workTextLines() {
        // Every line owns its break: a and b with breaks are two lines, and a with two breaks is a
        // and an empty line. SetWorkText writes by the same rule, ending y with a break too, so
        // lines that are set and read back agree.
        form().workEditor->setPlainText(QStringLiteral("a\nb\n"));
        QCOMPARE(form().WorkText(), (std::vector<std::string>{"a", "b"}));
        form().workEditor->setPlainText(QStringLiteral("a\n\n"));
        QCOMPARE(form().WorkText(), (std::vector<std::string>{"a", ""}));
        form().SetWorkText({"x", "", "y"});
        QCOMPARE(form().workEditor->toPlainText(), QStringLiteral("x\n\ny\n"));
    }

    void helpCalls() {
        trigger("Contents1");
        trigger("Help2");
        trigger("ProgramHistory1");
        trigger("MyHomepage1");
        const auto &calls = platform.calls;
        // Four commands make five calls, so one of the help entries sends two requests. The
        // positions count from the first call recorded, which means that starting the application
        // must not have added one.
        QCOMPARE(calls.size(), size_t(5));
        QCOMPARE(calls[0].kind, PlatformCall::Kind::Help);
        QVERIFY(calls[0].help == HelpRequest::Contents());
        QCOMPARE(calls[1].kind, PlatformCall::Kind::Help);
        QVERIFY(calls[1].help == HelpRequest::Open());
        QCOMPARE(calls[2].kind, PlatformCall::Kind::Help);
        QVERIFY(calls[2].help == HelpRequest::Search());
        QCOMPARE(calls[3].kind, PlatformCall::Kind::Help);
        QVERIFY(calls[3].help == HelpRequest::TopicOf(9500));
        QCOMPARE(calls[4].kind, PlatformCall::Kind::OpenUrl);
        QVERIFY(calls[4].data.find(".example") != std::string::npos);
    }

    void f1InTheWindowWhateverModifiers() {
        form().workEditor->setFocus();
        form().SetWorkText({"abc"});
        for (auto modifier : {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier}) {
            // Cleared on every pass, so that the list must hold exactly one context, that of the
            // key just sent.
            platform.Clear();
            QTest::keyClick(form().workEditor, Qt::Key_F1, modifier);
            QCOMPARE(platform.HelpContexts(), std::vector<int>{10});
        }
        QCOMPARE(form().WorkText(), std::vector<std::string>{"abc"});
    }

    void f1OnAHighlightedMenuEntry_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("context");
        QTest::newRow("Open TSK") << "Open1" << 100;
        QTest::newRow("Format task") << "Formattask1" << 110;
        QTest::newRow("Edit keywords") << "Keywordedit1" << 120;
        // This entry's own context is 0, so F1 opens the topic of the Help menu, 130, instead.
        QTest::newRow("Contents, its menu's") << "Contents1" << 130;
        QTest::newRow("Index") << "Help2" << 10;
        QTest::newRow("Program History, its menu's") << "ProgramHistory1" << 130;
    }
    void f1OnAHighlightedMenuEntry() {
        QFETCH(QString, entry);
        QFETCH(int, context);
        QAction *action = form().MenuItem(entry);
        QVERIFY(action);
        QMenu *menu = nullptr;
        // The test knows the entry by name, but the key has to go to the menu that lists it, so
        // the menus below the bar are searched for the action.
        for (QMenu *candidate : form().menuBar()->findChildren<QMenu *>())
            if (candidate->actions().contains(action))
                menu = candidate;
        QVERIFY(menu);
        menu->popup(form().mapToGlobal(QPoint(10, 10)));
        // The menu has to be on screen before the highlighted entry can take the key, hence the
        // wait.
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_F1);
        // Hidden before the comparison, which returns at once on failure and would leave the popup
        // open.
        menu->hide();
        QCOMPARE(platform.HelpContexts(), std::vector<int>{context});
    }

    void exitClosesTheWindow() {
        trigger("Exit1");
        // The window is hidden but still exists, so it can be asked here; cleanup stops the
        // application afterwards as in the other tests.
        QVERIFY(!form().isVisible());
    }
};

// QTEST_MAIN creates the QApplication before the test object, so the fixture held as a member is
// constructed with one in place.
QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
