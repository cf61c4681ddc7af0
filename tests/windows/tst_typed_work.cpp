// What the main window does with the user's typing, with dropped files and
// with the folders its file dialogs open in.
#include "WindowFixture.h"
#include "desktop/PageSetupDialog.h"
#include "desktop/platform/QtText.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace quillon;
using test::ReadAll;
using test::WindowFixture;
using test::WriteAll;

// Lets QTest store a MessageResult in a data column and QFETCH take it out again. It has to stand
// outside any namespace and before the first use.
Q_DECLARE_METATYPE(quillon::MessageResult)

namespace {
// Compared as a whole text in questions(), so other boxes, such as a failed save or a replace
// question, are not counted with it.
const std::string kQuestion = "The text has changed. Do you want to save it?";
} // namespace

// Each row runs in a newly started program: init starts it and cleanup stops it. Tests queue
// answers for dialogs and boxes first, then trigger a command, then read the platform's record of
// calls. Only the files in the work folder pass from one row to the next.
class TypedWorkTest : public QObject {
    Q_OBJECT

  private:
    // Must stay ahead of the platform reference, which is bound to a member of the fixture.
    WindowFixture fixture;
    ScriptedPlatform &platform = fixture.platform;

    QuillonApp *app() { return fixture.app.get(); }
    MainWindow &form() { return fixture.Window(); }
    std::string work(const std::string &name) { return fixture.Work(name); }
    // The dialogs report their folder with a slash at the end, so the expected value needs one
    // too.
    std::string folder(const std::string &name) { return work(name) + "/"; }
    std::string caption() { return ToUtf8(form().windowTitle()); }

    // Clears the record after the start, so a test sees only the calls that it causes itself.
    void start(std::vector<std::string> args = {}) {
        fixture.Start(std::move(args));
        platform.Clear();
    }
    void trigger(const char *name) { fixture.Trigger(name); }
    // Goes through the real Open command and leaves the text counted as untouched. If the check
    // fails, only this helper returns and the calling test runs on.
    void open(const std::string &path) {
        platform.fileAnswers.push_back(path);
        trigger("Open1");
        QCOMPARE(form().openTaskDialog.fileName, path);
    }
    // Types at the start of the first line, as the user would.
    void typeInto(const QString &text) {
        // Key clicks reach the editor as typing does and therefore count as the user's work, while
        // SetWorkText does not. Typing X over the demo task gives XMOVE X=1 'go as its first line.
        form().workEditor->moveCursor(QTextCursor::Start);
        QTest::keyClicks(form().workEditor, text);
    }
    // Looks at the calls recorded since the last Clear and returns copies, which stay valid when
    // the record is cleared afterwards.
    std::vector<PlatformCall> questions() {
        std::vector<PlatformCall> found;
        for (const auto &call : platform.Messages())
            if (call.text == kQuestion)
                found.push_back(call);
        return found;
    }
    // Drops the files on the text area (or the window); true when accepted.
    bool drop(const QStringList &paths, QWidget *target = nullptr) {
        // Without a target the drop goes to the editor's viewport, the widget that receives drag
        // events in a scroll area.
        if (!target)
            target = form().workEditor->viewport();
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        // Sent whether or not the enter event was accepted, so the result is true only if both
        // were.
        QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
        return enter.isAccepted() && dropped.isAccepted();
    }

  private slots:
    void initTestCase() {
        // The two tasks lie in different folders with different contents, so a test can tell from
        // the text or from a dialog's folder which one is in use. The folders have to exist before
        // the files are written.
        QDir(fixture.workDir.path()).mkdir(QStringLiteral("tasks"));
        QDir(fixture.workDir.path()).mkdir(QStringLiteral("more"));
        WriteAll(work("tasks/demo.tsk"), "MOVE X=1 'go\r\nWAIT IDLE\r\n");
        WriteAll(work("more/other.tsk"), "STOP\r\n");
        WriteAll(work("page.THS"), "Edit3=Corvanth\r\nEdit4=Brellik\r\nEdit5=40\r\n"
                                   "Edit2=xxDTxSSPB0x\r\nEdit1=back.gif\r\nEdit7=Header\r\n"
                                   "Edit8=Footer\r\nEdit6=../index.html\r\nEdit9=#FFFFCC\r\n");
    }
    void init() {
        // The tests judge a save by whether these files exist. One left by the row before would
        // pass for a new one, and would also bring up the question about replacing it.
        for (const char *name : {"saved.tsk", "saved.HTML"})
            QFile::remove(QString::fromStdString(work(name)));
        QFile::remove(QString::fromStdString(work("more/other.HTML")));
        start();
    }
    void cleanup() { fixture.Stop(); }

    // ---- the question ---------------------------------------------------------

    void typedWorkIsAskedFor_data() {
        // QTest calls a data function before init starts the program for its rows, so only the
        // fixture's paths may be used here, not app() or form().
        QTest::addColumn<QString>("command");
        QTest::addColumn<MessageResult>("answer");
        // Yes only: what the save dialog answers ("" cancels it).
        QTest::addColumn<QString>("saveAs");
        QTest::addColumn<bool>("goesOn");
        const QString saved = QString::fromStdString(work("saved.tsk"));
        // The folder does not exist, so the file cannot be created and the save fails after its
        // dialog was answered.
        const QString blocked = QString::fromStdString(work("no/such/folder/saved.tsk"));
        // Each command gets four rows: saved, save cancelled, not saved, and cancelled. It goes on
        // only after a successful save or a No. "close" is not an action; the test closes the
        // window directly for it.
        for (const char *command : {"New1", "Open1", "AutomaticOFPS1", "Exit1", "close"}) {
            const QByteArray c(command);
            const QString name = QString::fromLatin1(command);
            QTest::newRow(c + " yes") << name << MessageResult::Yes << saved << true;
            QTest::newRow(c + " yes, save cancelled")
                << name << MessageResult::Yes << QString() << false;
            QTest::newRow(c + " no") << name << MessageResult::No << QString() << true;
            QTest::newRow(c + " cancel") << name << MessageResult::Cancel << QString() << false;
        }
        // A failed save must hold the command back just as Cancel does, or the typed work would be
        // lost.
        QTest::newRow("New1 yes, save fails")
            << QStringLiteral("New1") << MessageResult::Yes << blocked << false;
        QTest::newRow("close yes, save fails")
            << QStringLiteral("close") << MessageResult::Yes << blocked << false;
    }
    void typedWorkIsAskedFor() {
        QFETCH(QString, command);
        QFETCH(MessageResult, answer);
        QFETCH(QString, saveAs);
        QFETCH(bool, goesOn);
        open(work("tasks/demo.tsk"));
        // One typed letter is enough to make the text count as changed.
        typeInto(QStringLiteral("X"));
        const std::vector<std::string> typed = {"XMOVE X=1 'go", "WAIT IDLE"};
        QCOMPARE(form().WorkText(), typed);
        platform.Clear();

        const bool opens = command == "Open1" || command == "AutomaticOFPS1";
        // Answers are taken in the order they were queued. The open dialog comes before the
        // question, and the save dialog after it, so the task's name has to be queued ahead of the
        // save name.
        if (opens)
            platform.fileAnswers.push_back(work("more/other.tsk"));
        // An answer without a value cancels the dialog, which is how an empty saveAs is passed on.
        if (answer == MessageResult::Yes)
            platform.fileAnswers.push_back(saveAs.isEmpty() ? std::nullopt
                                                            : std::optional(saveAs.toStdString()));
        platform.messageAnswers.push_back(answer);
        if (command == "close")
            form().close();
        else
            trigger(command.toLatin1().constData());

        const auto asked = questions();
        // Exactly one question is allowed: a command that asked again after the save or the No
        // would fail here.
        QCOMPARE(asked.size(), size_t(1));
        QCOMPARE(asked[0].title, std::string("Velmar Quillon convertor"));
        QCOMPARE(asked[0].icon, MessageIcon::Question);
        QCOMPARE(asked[0].buttons, MessageButtons::YesNoCancel);
        if (opens) // asked once the open dialog returned a file
            QCOMPARE(platform.calls.front().kind, PlatformCall::Kind::OpenFile);

        // Yes alone is not enough, as the save may be cancelled or may fail; goesOn tells these
        // rows apart.
        const bool savedOk = answer == MessageResult::Yes && goesOn;
        QCOMPARE(ReadAll(work("saved.tsk")),
                 savedOk ? std::string("XMOVE X=1 'go\r\nWAIT IDLE\r\n") : "<unreadable>");
        // Only the two rows with the blocked folder get here: a name was given, yet the command
        // did not go on.
        if (answer == MessageResult::Yes && !saveAs.isEmpty() && !goesOn) // the save failed
            QCOMPARE(platform.Messages().back().text,
                     "Cannot create file " + saveAs.toStdString() + ".");

        // The page beside other.tsk shows whether Automatic ran. It is checked on the rows that
        // stop as well, where none may appear.
        if (command == "AutomaticOFPS1")
            QCOMPARE(QFile::exists(QString::fromStdString(work("more/other.HTML"))), goesOn);
        if (command == "New1")
            QCOMPARE(form().WorkText(), goesOn ? std::vector<std::string>{} : typed);
        else if (command == "Open1")
            QCOMPARE(form().WorkText(), goesOn ? std::vector<std::string>{"STOP"} : typed);
        else if (command == "AutomaticOFPS1") {
            // When Automatic goes on, the page checked above is the proof; the text it leaves is
            // checked only when it stops.
            if (!goesOn)
                QCOMPARE(form().WorkText(), typed);
        } else
            QCOMPARE(form().isVisible(), !goesOn);
    }

    // Typed work stays unsaved through a command that replaces the text; a
    // successful save ends it; text nobody typed in asks nothing after any.
    void commandsKeepWhatWasTyped_data() {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("saveAs");
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("asked");
        const QString blocked = QString::fromStdString(work("no/such/folder/saved.tsk"));
        // An empty saveAs means that the command opens no save dialog. keepsTypedWork is true
        // where the typed work is still unsaved afterwards, so a failed save has it true and a
        // successful one false.
        struct Command {
            const char *row;
            const char *name;
            QString saveAs;
            bool keepsTypedWork;
        };
        const Command commands[] = {
            {"format", "Formattask1", QString(), true},
            {"convert", "Convert1", QString(), true},
            {"whole page", "Makewholepage1", QString(), true},
            {"TSK save", "SaveTSK1", QString::fromStdString(work("saved.tsk")), false},
            {"HTML save", "HTMLsave1", QString::fromStdString(work("saved.HTML")), false},
            {"failed TSK save", "SaveTSK1", blocked, true},
            {"failed HTML save", "HTMLsave1", blocked, true},
        };
        // Two states, seven commands and three follow-ups give 42 rows. A question is expected
        // only where something was typed and the command did not save it; untouched text never
        // leads to one.
        for (const bool typed : {true, false})
            for (const Command &command : commands)
                for (const char *then : {"New1", "Open1", "Exit1"})
                    QTest::addRow("%s, %s, %s", typed ? "typed" : "untouched", command.row, then)
                        << typed << QString::fromLatin1(command.name) << command.saveAs
                        << QString::fromLatin1(then) << (typed && command.keepsTypedWork);
    }
    void commandsKeepWhatWasTyped() {
        QFETCH(bool, typed);
        QFETCH(QString, command);
        QFETCH(QString, saveAs);
        QFETCH(QString, then);
        QFETCH(bool, asked);
        // Loaded on every row, before the command under test runs, so the commands work with the
        // same page setup.
        app()->setupDialog->LoadSetup(work("page.THS"));
        open(work("tasks/demo.tsk"));
        if (typed)
            typeInto(QStringLiteral("A=1 "));
        if (!saveAs.isEmpty())
            platform.fileAnswers.push_back(saveAs.toStdString());
        trigger(command.toLatin1().constData());
        // Taken after the command, because Format or Convert may have replaced the text. A
        // cancelled question has to leave this text, not the one first opened.
        const std::vector<std::string> made = form().WorkText();
        QCOMPARE(form().HasTypedChanges(), asked);

        // Drops the boxes of the first command, so the count below belongs to the second one.
        platform.Clear();
        if (then == "Open1")
            platform.fileAnswers.push_back(work("more/other.tsk"));
        // Queued even where no question is expected: should one come up, it is cancelled, and the
        // count then fails the row.
        platform.messageAnswers.push_back(MessageResult::Cancel);
        trigger(then.toLatin1().constData());
        QCOMPARE(questions().size(), size_t(asked ? 1 : 0));
        if (asked) { // cancelled: the work is where it was
            QCOMPARE(form().WorkText(), made);
            QVERIFY(form().isVisible());
            return;
        }
        // The window is gone after Exit, so the typing below makes sense only for New and Open.
        if (then == "Exit1") {
            QVERIFY(!form().isVisible());
            return;
        }
        QCOMPARE(form().WorkText(),
                 then == "New1" ? std::vector<std::string>{} : std::vector<std::string>{"STOP"});
        // Typing after that counts again.
        typeInto(QStringLiteral("B=2"));
        // An unused Cancel from above may still be waiting. The answer is the same, so it does not
        // matter which one the question takes.
        platform.messageAnswers.push_back(MessageResult::Cancel);
        trigger("New1");
        // The record was not cleared since the second command, which asked nothing, so this one
        // question comes from the new typing.
        QCOMPARE(questions().size(), size_t(1));
    }

    void untouchedTextAsksNothing() {
        // Runs through opening, replacing, emptying and closing in turn. No message answer is
        // queued, because no box is expected.
        open(work("tasks/demo.tsk"));
        platform.fileAnswers.push_back(work("more/other.tsk"));
        trigger("Open1");
        trigger("New1");
        form().close();
        QVERIFY(questions().empty());
        QVERIFY(!form().isVisible());
    }

    // ---- dropped files ------------------------------------------------------------

    void dropOpensTheFirstFile_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("onTheWindow");
        QTest::addColumn<QString>("opened"); // "": refused
        const QString demo = QString::fromStdString(work("tasks/demo.tsk"));
        const QString other = QString::fromStdString(work("more/other.tsk"));
        QTest::newRow("a task") << QStringList{demo} << false << demo;
        QTest::newRow("on the window") << QStringList{demo} << true << demo;
        QTest::newRow("two files") << QStringList{other, demo} << false << other;
        QTest::newRow("a folder") << QStringList{QString::fromStdString(work("tasks"))} << false
                                  << QString();
        // The first entry alone decides: a folder in front refuses the whole drop, even though a
        // task follows it.
        QTest::newRow("a folder first")
            << QStringList{QString::fromStdString(work("more")), demo} << false << QString();
    }
    void dropOpensTheFirstFile() {
        QFETCH(QStringList, files);
        QFETCH(bool, onTheWindow);
        QFETCH(QString, opened);
        // Text set this way does not count as typed, so the drop replaces it without a question.
        // On a refused drop it shows that nothing was loaded.
        form().SetWorkText({"kept"});
        const bool accepted = drop(files, onTheWindow ? static_cast<QWidget *>(&form()) : nullptr);
        QCOMPARE(accepted, !opened.isEmpty());
        if (opened.isEmpty()) {
            QCOMPARE(form().WorkText(), std::vector<std::string>{"kept"});
            // The bare program name shows that a refused drop does not touch the caption either.
            QCOMPARE(caption(), std::string("Quillon Conversion"));
            return;
        }
        // As Open TSK opens the chosen file.
        const std::string path = opened.toStdString();
        QCOMPARE(caption(), "Quillon Conversion -  -- " + path);
        const QString fileName = QFileInfo(opened).fileName();
        const std::vector<std::string> demo = {"MOVE X=1 'go", "WAIT IDLE"};
        const std::vector<std::string> other = {"STOP"};
        QCOMPARE(form().WorkText(), fileName == "demo.tsk" ? demo : other);
        QCOMPARE(form().taskFileName, ToUtf8(fileName));
        // The part before the first dot: demo.tsk gives demo, and a name such as a.b.tsk would
        // give a.
        QCOMPARE(form().currentName, ToUtf8(fileName.section(QLatin1Char('.'), 0, 0)));
        // The dialog's own file name is set as well, as if the user had chosen the task there.
        QCOMPARE(form().openTaskDialog.fileName, path);
        QVERIFY(platform.Messages().empty());
    }

    void droppedFileThatCannotBeReadShowsTheOpenFailure() {
        form().SetWorkText({"kept"});
        const std::string path = work("tasks/missing.tsk");
        // Being unreadable is no reason to refuse a drop; the file is accepted first and fails
        // when it is opened.
        QVERIFY(drop({QString::fromStdString(path)}));
        QCOMPARE(platform.Messages().size(), size_t(1));
        QCOMPARE(platform.Messages()[0].text, "Cannot open file " + path + ".");
        QCOMPARE(platform.Messages()[0].title, std::string("Velmar Quillon convertor"));
        // The caption already names the missing file although the old text stays.
        QCOMPARE(caption(), "Quillon Conversion -  -- " + path);
        QCOMPARE(form().WorkText(), std::vector<std::string>{"kept"});
    }

    void dropAsksAboutTypedWorkFirst_data() {
        QTest::addColumn<MessageResult>("answer");
        QTest::addColumn<bool>("opens");
        QTest::newRow("no") << MessageResult::No << true;
        QTest::newRow("cancel") << MessageResult::Cancel << false;
    }
    void dropAsksAboutTypedWorkFirst() {
        QFETCH(MessageResult, answer);
        QFETCH(bool, opens);
        // The program was started without a task, so "typed" is the whole text and is what a
        // Cancel must leave behind.
        typeInto(QStringLiteral("typed"));
        platform.messageAnswers.push_back(answer);
        // The result of the drop is ignored, since this test is about the question and the text.
        drop({QString::fromStdString(work("more/other.tsk"))});
        QCOMPARE(questions().size(), size_t(1));
        const std::vector<std::string> expected = {opens ? "STOP" : "typed"};
        QCOMPARE(form().WorkText(), expected);
    }

    void dropWhileADialogIsOpenIsRefused() {
        form().SetWorkText({"kept"});
        // Starts as true, so the test also fails if the handler is never called.
        bool accepted = true;
        // Runs in place of the modal dialog, so the drop arrives while the window is still inside
        // the command that opened it.
        platform.modalHandler = [&](QDialog *) {
            accepted = drop({QString::fromStdString(work("tasks/demo.tsk"))});
            return 0;
        };
        trigger("Pagesetup2");
        // The handler refers to a local variable, so it has to be removed before the test returns.
        platform.modalHandler = nullptr;
        QVERIFY(!accepted);
        QCOMPARE(form().WorkText(), std::vector<std::string>{"kept"});
        // An empty task name shows that the refused drop did not open the file halfway.
        QCOMPARE(form().taskFileName, std::string());
    }

    // ---- replacing a file -----------------------------------------------------------

    // The question is about the file the save writes, once its extension is
    // added; No shows the dialog again (cancelled here unless a second name
    // is given), and writes nothing.
    void saveAsksBeforeReplacingTheFileItWrites_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("existing"); // each holds "old"
        QTest::addColumn<QStringList>("typed");    // the dialog's answers, in order
        QTest::addColumn<MessageResult>("answer");
        QTest::addColumn<QString>("askedAbout"); // "": no question
        QTest::addColumn<QStringList>("after");  // name=content of every file in the folder
        const QString html = QStringLiteral("HTMLsave1");
        const QString tsk = QStringLiteral("SaveTSK1");
        const auto yes = MessageResult::Yes;
        const auto no = MessageResult::No;
        QTest::newRow("HTML, sub.HTML there, no")
            << html << QStringList{"sub.HTML"} << QStringList{"sub"} << no << "sub.HTML"
            << QStringList{"sub.HTML=old"};
        QTest::newRow("HTML, sub.HTML there, yes")
            << html << QStringList{"sub.HTML"} << QStringList{"sub"} << yes << "sub.HTML"
            << QStringList{"sub.HTML=new"};
        QTest::newRow("HTML typed with extension, no")
            << html << QStringList{"sub.HTML"} << QStringList{"sub.HTML"} << no << "sub.HTML"
            << QStringList{"sub.HTML=old"};
        QTest::newRow("HTML typed with extension, yes")
            << html << QStringList{"sub.HTML"} << QStringList{"sub.HTML"} << yes << "sub.HTML"
            << QStringList{"sub.HTML=new"};
        // The save writes sub.HTML, so a file called just sub is not in danger: no question comes
        // up and it keeps its old contents.
        QTest::newRow("HTML, only the bare name there")
            << html << QStringList{"sub"} << QStringList{"sub"} << yes << ""
            << QStringList{"sub=old", "sub.HTML=new"};
        QTest::newRow("HTML, nothing there") << html << QStringList{} << QStringList{"sub"} << yes
                                             << "" << QStringList{"sub.HTML=new"};
        // The second name is not taken yet, so it is written without another question, and
        // sub.HTML stays as it was.
        QTest::newRow("HTML, no, then another name")
            << html << QStringList{"sub.HTML"} << QStringList{"sub", "other"} << no << "sub.HTML"
            << QStringList{"other.HTML=new", "sub.HTML=old"};
        QTest::newRow("TSK, sub.TSK there, no")
            << tsk << QStringList{"sub.TSK"} << QStringList{"sub"} << no << "sub.TSK"
            << QStringList{"sub.TSK=old"};
        QTest::newRow("TSK, sub.TSK there, yes")
            << tsk << QStringList{"sub.TSK"} << QStringList{"sub"} << yes << "sub.TSK"
            << QStringList{"sub.TSK=new"};
        QTest::newRow("TSK, only the bare name there")
            << tsk << QStringList{"sub"} << QStringList{"sub"} << yes << ""
            << QStringList{"sub=old", "sub.TSK=new"};
    }
    void saveAsksBeforeReplacingTheFileItWrites() {
        QFETCH(QString, command);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, typed);
        QFETCH(MessageResult, answer);
        QFETCH(QString, askedAbout);
        QFETCH(QStringList, after);
        const QString tsk = QStringLiteral("SaveTSK1");
        // Emptied and made again for each row, because the folder's complete contents are compared
        // at the end.
        QDir here(QString::fromStdString(work("replace")));
        here.removeRecursively();
        QVERIFY(here.mkpath(QStringLiteral(".")));
        for (const QString &name : existing)
            WriteAll(here.filePath(name), "old\r\n");
        const auto path = [&](const QString &name) { return here.filePath(name).toStdString(); };

        form().SetWorkText({"new"});
        // One answer for each time the dialog opens. With a single name, a No brings the dialog
        // back to an empty queue and it counts as cancelled.
        for (const QString &name : typed)
            platform.fileAnswers.push_back(path(name));
        platform.messageAnswers.push_back(answer);
        trigger(command.toLatin1().constData());

        // Filtered by its wording, so a different box does not count as the question about
        // replacing.
        std::vector<PlatformCall> asked;
        for (const auto &call : platform.Messages())
            if (call.text.find("already exists") != std::string::npos)
                asked.push_back(call);
        if (askedAbout.isEmpty()) {
            QVERIFY(asked.empty());
        } else {
            QCOMPARE(asked.size(), size_t(1));
            QCOMPARE(asked[0].text,
                     path(askedAbout) + " already exists.\r\nDo you want to replace it?");
            QCOMPARE(asked[0].buttons, MessageButtons::YesNo);
        }
        // The dialog leaves the question to the program, so it is asked once.
        const auto dialogs = platform.CallsOf(PlatformCall::Kind::SaveFile);
        QVERIFY(!dialogs.front().file.confirmOverwrite);
        // A No has to bring the dialog back exactly once, whether it is then cancelled or given
        // another name.
        if (answer == MessageResult::No) {
            // Back to the dialog, with the name it returned (TSK save's with
            // the extension the dialog added).
            QCOMPARE(dialogs.size(), size_t(2));
            QCOMPARE(dialogs[1].file.fileName, path(command == tsk ? askedAbout : typed.front()));
        }

        QStringList found;
        // Sorted by name, which is the order the expected lists are written in: sub comes before
        // sub.HTML.
        for (const QString &name : here.entryList(QDir::Files, QDir::Name)) {
            const std::string bytes = ReadAll(here.filePath(name));
            // Contents are reduced to old or new; anything else becomes a question mark and cannot
            // match an expected entry.
            found << name + "=" + (bytes == "old\r\n" ? "old" : bytes == "new\r\n" ? "new" : "?");
        }
        // Comparing the whole list also catches an extra file, such as one whose extension was
        // added twice.
        QCOMPARE(found, after);
    }

    // ---- dialog folders -----------------------------------------------------------

    void saveDialogsOpenBesideTheTask() {
        // Gives what the latest dialog of that kind was asked to show. The list must not be empty,
        // so a dialog has to have opened before.
        auto lastDialog = [this](PlatformCall::Kind kind) {
            return platform.CallsOf(kind).back().file;
        };
        // Nothing opened yet: wherever the dialogs opened last.
        trigger("HTMLsave1");
        QCOMPARE(lastDialog(PlatformCall::Kind::SaveFile).folder, std::string());
        trigger("Open1");
        QCOMPARE(lastDialog(PlatformCall::Kind::OpenFile).folder, std::string());

        // From here on the task's folder is the starting point for the dialogs. The triggers
        // without a queued file only open a dialog and cancel it, which is enough to record its
        // folder.
        open(work("tasks/demo.tsk"));
        trigger("HTMLsave1");
        QCOMPARE(lastDialog(PlatformCall::Kind::SaveFile).folder, folder("tasks"));
        // The HTML save suggests the name without folder or extension, while the TSK save below
        // offers the task's full path.
        QCOMPARE(lastDialog(PlatformCall::Kind::SaveFile).fileName, std::string("demo"));
        trigger("SaveTSK1");
        QCOMPARE(lastDialog(PlatformCall::Kind::SaveFile).folder, folder("tasks"));
        QCOMPARE(lastDialog(PlatformCall::Kind::SaveFile).fileName, work("tasks/demo.tsk"));
        // Automatic asks with an open dialog, so it is recorded under the same kind as Open.
        trigger("AutomaticOFPS1");
        QCOMPARE(lastDialog(PlatformCall::Kind::OpenFile).folder, folder("tasks"));

        // A save elsewhere moves neither.
        platform.fileAnswers.push_back(work("saved.tsk"));
        trigger("SaveTSK1");
        trigger("HTMLsave1");
        QCOMPARE(lastDialog(PlatformCall::Kind::SaveFile).folder, folder("tasks"));
        trigger("Open1");
        QCOMPARE(lastDialog(PlatformCall::Kind::OpenFile).folder, folder("tasks"));

        // The task converted last, through Automatic.
        app()->setupDialog->LoadSetup(work("page.THS"));
        platform.fileAnswers.push_back(work("more/other.tsk"));
        trigger("AutomaticOFPS1");
        trigger("HTMLsave1");
        QCOMPARE(lastDialog(PlatformCall::Kind::SaveFile).folder, folder("more"));
        trigger("Open1");
        QCOMPARE(lastDialog(PlatformCall::Kind::OpenFile).folder, folder("more"));
    }

    void saveDialogsOpenBesideTheTaskNamedAtStart() {
        // Starts again over the program that init has already started, this time with a task. A
        // task named at the start sets the dialog's folder as an opened one does.
        start({work("more/other.tsk")});
        trigger("HTMLsave1");
        QCOMPARE(platform.CallsOf(PlatformCall::Kind::SaveFile).back().file.folder, folder("more"));
    }
};

// Supplies main with a QApplication, which the widgets need; the moc file below belongs to the
// class defined here.
QTEST_MAIN(TypedWorkTest)
#include "tst_typed_work.moc"
