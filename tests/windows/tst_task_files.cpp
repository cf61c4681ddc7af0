// Tasks as real machines hold them, through Open TSK, the start-up argument,
// a drop, Automatic and TSK save: a task cut short by a NUL byte, Automatic
// without a page setup, and a task whose name is not UTF-8.
#include "WindowFixture.h"
#include "desktop/PageSetupDialog.h"
#include "desktop/platform/QtText.h"

#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

using namespace quillon;
using test::WindowFixture;

namespace fs = std::filesystem;

namespace {

// Whole files by their bytes' names: Qt's own file calls cannot reach a
// name that is not in the local encoding.
using test::ReadBytes;
using test::WriteBytes;

// Keeps each name as its raw bytes and puts it in a set, so the order in which the folder is
// listed does not matter and a comparison also catches a file that should not be there. The
// iterator throws when the folder cannot be opened, so the folder must exist.
std::set<std::string> Entries(const std::string &folder) {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A setup with a standard header and footer; "none" as the picture means
// that no page setup was chosen.
std::string SetupFile(const std::string &picture) {
    // Only Edit1 varies, so two setups made here differ in nothing but the picture.
    return "Edit3=Corvanth\r\nEdit4=Brellik\r\nEdit5=40\r\nEdit2=SxxxxSSPB0x\r\nEdit1=" + picture +
           "\r\nEdit7=Header\r\nEdit8=Footer\r\nEdit6=../index.html\r\nEdit9=#FFFFCC\r\n";
}

// The byte E9 would begin a three-byte UTF-8 sequence, but the letter l follows instead of a
// continuation byte, so the name is not valid UTF-8. As l is no hex digit either, the escape ends
// after two digits.
const std::string kLatin1Name = "\xe9latin1.tsk";
// The spacing is unformatted: formatting turns the first line into MOVE X = 1 ' go, so a test can
// tell whether the text was only loaded or formatted as well.
const std::string kTask = "MOVE X=1 'go\r\nWAIT IDLE\r\n";

} // namespace

// The work folder lasts for the whole run, while the program is started inside a test and stopped
// after each row. Paths are held as std::string bytes and become a QString only where Qt needs
// one, such as for a caption.
class TaskFilesTest : public QObject {
    Q_OBJECT

  private:
    // The platform reference below points into the fixture, so the fixture has to be declared, and
    // therefore constructed, first.
    WindowFixture fixture;
    ScriptedPlatform &platform = fixture.platform;

    QuillonApp *app() { return fixture.app.get(); }
    MainWindow &form() { return fixture.Window(); }
    std::string work(const std::string &name) { return fixture.Work(name); }
    QString statusText() { return form().cutNotice->text(); }
    std::vector<std::string> boxTitles() {
        std::vector<std::string> titles;
        for (const auto &box : platform.Messages())
            titles.push_back(box.title);
        return titles;
    }

    // Leaves the platform's record as it is, so a box shown during the start still counts. The
    // start-up argument road depends on this, because its task is loaded while the program starts.
    void start(std::vector<std::string> args = {}) { fixture.Start(std::move(args)); }
    void trigger(const char *name) { fixture.Trigger(name); }
    void loadSetup(const std::string &picture) {
        // A failed QVERIFY in a helper returns from the helper only; the calling test is marked as
        // failed but runs on.
        QVERIFY(WriteBytes(work("page.THS"), SetupFile(picture)));
        app()->setupDialog->LoadSetup(work("page.THS"));
    }
    // Drops a file, named by its address as a file manager sends it, on the
    // text area; true when accepted.
    bool drop(const std::string &path) {
        // The address is built from the path's bytes, so E9 travels as %E9, where a detour through
        // QString would lose it. Slashes are exempt from the encoding, so the folders stay
        // separate. Both events are handled before sendEvent returns, which is why the data may
        // live on the stack.
        QMimeData data;
        data.setUrls({QUrl::fromEncoded(
            "file://" + QByteArray::fromStdString(path).toPercentEncoding("/"), QUrl::StrictMode)});
        QWidget *target = form().workEditor->viewport();
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        // Sent even when the enter event was refused, so the result is true only if both steps are
        // accepted.
        QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
        return enter.isAccepted() && dropped.isAccepted();
    }
    // Opens the task by one of the roads a user has; the page setup, when
    // Automatic needs one, is loaded first.
    void openBy(const QString &road, const std::string &path) {
        // This road needs the path before the program runs, so it starts the program itself and
        // returns.
        if (road == "start-up argument") {
            start({path});
            return;
        }
        // Clearing after the start leaves only what the opening causes in the record. The file
        // answer is queued before the action is triggered, because the dialog takes it while the
        // action runs.
        start();
        platform.Clear();
        if (road == "drop") {
            QVERIFY(drop(path));
            return;
        }
        platform.fileAnswers.push_back(path);
        trigger(road.toLatin1().constData());
    }

  private slots:
    void initTestCase() {
        // The tests that expect Automatic to finish load no setup of their own; they rely on this
        // one, which names a picture.
        QVERIFY(WriteBytes(fixture.ProgramFile("DefaultSetup.THS"), SetupFile("back.gif")));
    }
    // QTest calls this after every row, a failed one included, so no window is carried into the
    // next row.
    void cleanup() { fixture.Stop(); }
    // QTemporaryDir cannot list a name Qt cannot show, so it could not remove it.
    void cleanupTestCase() {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not end the run with an exception.
        std::error_code error;
        fs::remove_all(fixture.workDir.path().toStdString(), error);
    }

    // ---- a NUL byte ends the text ---------------------------------------------

    void nulByteCutsTheTextAndTheStatusBarSaysWhere_data() {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("offset"); // -1: no NUL
        // The length is given because the array would otherwise end at the NUL. A=1 and its line
        // end take offsets 0 to 4 and B=2 takes 5 to 7, which puts the NUL at 8 of 19 bytes.
        const QByteArray midLine("A=1\r\nB=2\0C=3\r\nD=4\r\n", 19);
        const QByteArray first("\0A=1\r\n", 6);
        for (const char *road : {"Open1", "start-up argument", "drop"}) {
            QTest::addRow("%s, in a line", road)
                << road << midLine << QStringList{"A=1", "B=2"} << 8;
            // A cut at offset 0 leaves no lines at all, not one empty line, and still has to be
            // reported.
            QTest::addRow("%s, first byte", road) << road << first << QStringList{} << 0;
            QTest::addRow("%s, none", road)
                << road << QByteArray("A=1\r\n") << QStringList{"A=1"} << -1;
        }
    }
    void nulByteCutsTheTextAndTheStatusBarSaysWhere() {
        QFETCH(QString, road);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QFETCH(int, offset);
        const std::string path = work("cut.tsk");
        QVERIFY(WriteBytes(path, bytes.toStdString()));
        openBy(road, path);

        std::vector<std::string> expected;
        for (const QString &line : lines)
            expected.push_back(line.toStdString());
        QCOMPARE(form().WorkText(), expected);
        QVERIFY(platform.Messages().empty());
        // Offset 0 is a real cut, so only a negative offset stands for an empty notice.
        const QString notice =
            offset < 0 ? QString()
                       : QStringLiteral("The text ends at a NUL byte at offset %1; what follows "
                                        "it was not loaded.")
                             .arg(offset);
        QCOMPARE(statusText(), notice);
        // The whole notice shows in the window's status bar.
        QLabel *label = form().cutNotice;
        // The layout settles as events are processed, so the width is polled instead of being read
        // once.
        QTRY_VERIFY(label->width() >= label->sizeHint().width());
        QVERIFY(label->height() >= label->fontMetrics().height());
        // Pointing at a menu entry clears the status bar's message; the
        // notice is no message and comes back.
        QStatusTipEvent tip{QString()};
        QCoreApplication::sendEvent(&form(), &tip);
        QCOMPARE(statusText(), notice);
        // This holds on the rows without a cut too: the label stays visible there with empty text.
        QVERIFY(form().cutNotice->isVisible());
        // Opening must not write to the file, so the bytes after the NUL are still on disk.
        QCOMPARE(ReadBytes(path), bytes.toStdString());
    }

    void automaticSaysWhereTheTaskWasCut() {
        const std::string path = work("cutauto.tsk");
        // MOVE X=1 and its line end take 10 bytes and B=2 three more, so the NUL is at offset 13
        // of 19 bytes.
        QVERIFY(WriteBytes(path, std::string("MOVE X=1\r\nB=2\0C=3\r\n", 19)));
        openBy("AutomaticOFPS1", path);
        QCOMPARE(boxTitles(), std::vector<std::string>{"Conversion is ready"});
        QCOMPARE(statusText(), QStringLiteral("The text ends at a NUL byte at offset 13; what "
                                              "follows it was not loaded."));
        const std::string page = ReadBytes(work("cutauto.HTML"));
        // Automatic formats before it converts, so the page holds the spaced form. C=3 stood
        // behind the NUL and must not reach the page in that form.
        QVERIFY(page.find("X = 1") != std::string::npos);
        QVERIFY(page.find("B = 2") != std::string::npos);
        QVERIFY(page.find("C = 3") == std::string::npos);
    }

    void cutNoticeGoesWithTheText_data() {
        // Holds the name of an action, or one with a suffix that the test turns into special
        // steps, such as "Open1 missing".
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("stays");
        QTest::newRow("New") << "New1" << false;
        QTest::newRow("another task") << "Open1" << false;
        QTest::newRow("another task through Automatic") << "AutomaticOFPS1" << false;
        QTest::newRow("a task that cannot be opened") << "Open1 missing" << true;
        QTest::newRow("New cancelled over typed work") << "New1 cancelled" << true;
        QTest::newRow("Format task") << "Formattask1" << true;
    }
    void cutNoticeGoesWithTheText() {
        QFETCH(QString, then);
        QFETCH(bool, stays);
        const std::string cut = work("cut2.tsk");
        // The NUL is at offset 3 of 7 bytes. The check below includes the semicolon, so an offset
        // such as 30 would not match.
        QVERIFY(WriteBytes(cut, std::string("A=1\0B\r\n", 7)));
        QVERIFY(WriteBytes(work("whole.tsk"), "STOP\r\n"));
        openBy("Open1", cut);
        const QString notice = statusText();
        QVERIFY(notice.contains(QStringLiteral("offset 3;")));

        // No file of this name is written, so the open fails; the old text stays and its notice
        // has to stay with it.
        if (then == "Open1 missing") {
            platform.fileAnswers.push_back(work("missing.tsk"));
            trigger("Open1");
        } else if (then == "New1 cancelled") {
            // The typing is needed for the question: New asks nothing about untouched text and
            // would empty it, and the notice would go too.
            form().workEditor->moveCursor(QTextCursor::End);
            QTest::keyClicks(form().workEditor, QStringLiteral("typed"));
            platform.messageAnswers.push_back(MessageResult::Cancel);
            trigger("New1");
        } else {
            // Format task opens no file dialog, so no answer is queued for it.
            if (then != "Formattask1")
                platform.fileAnswers.push_back(work("whole.tsk"));
            trigger(then.toLatin1().constData());
        }
        QCOMPARE(statusText(), stays ? notice : QString());
        // The Automatic row leaves a page beside the task; on the other rows there is nothing to
        // remove and the result is ignored.
        QFile::remove(QString::fromStdString(work("whole.HTML")));
    }

    // ---- Automatic without a page setup ------------------------------------------

    void automaticWithoutPageSetupStopsAfterItsBox_data() {
        QTest::addColumn<bool>("earlierPage");
        QTest::newRow("no page yet") << false;
        QTest::newRow("an earlier page") << true;
    }
    void automaticWithoutPageSetupStopsAfterItsBox() {
        QFETCH(bool, earlierPage);
        const std::string folder = work("nosetup");
        // The test compares the folder's whole contents, so nothing from the row before may
        // remain.
        fs::remove_all(folder);
        fs::create_directory(folder);
        const std::string task = folder + "/demo.tsk";
        const std::string page = folder + "/demo.HTML";
        QVERIFY(WriteBytes(task, kTask));
        const std::string earlier = "<p>the earlier page</p>\r\n";
        if (earlierPage)
            QVERIFY(WriteBytes(page, earlier));
        // The setup dialog belongs to the running program, so the setup can be loaded only after
        // the start. Clearing then leaves only Automatic's own calls to be counted.
        start();
        loadSetup("none");
        platform.Clear();
        platform.fileAnswers.push_back(task);
        trigger("AutomaticOFPS1");

        QCOMPARE(boxTitles(), std::vector<std::string>{"Page setup missing"});
        QCOMPARE(platform.Messages()[0].icon, MessageIcon::Warning);
        // Formatted, not made into a page, and not saved.
        QCOMPARE(form().WorkText(), (std::vector<std::string>{"MOVE X = 1 ' go", "WAIT IDLE"}));
        // ReadBytes gives "<unreadable>" for a file that is not there, so this also shows that no
        // page was created.
        QCOMPARE(ReadBytes(page), earlierPage ? earlier : std::string("<unreadable>"));
        QCOMPARE(ReadBytes(task), kTask);
        const std::set<std::string> left = earlierPage
                                               ? std::set<std::string>{"demo.tsk", "demo.HTML"}
                                               : std::set<std::string>{"demo.tsk"};
        QCOMPARE(Entries(folder), left);
        // The caption is still the one that opening leaves; a finished Automatic run would name
        // the page instead.
        QCOMPARE(form().windowTitle(),
                 QStringLiteral("Quillon Conversion -  -- ") + QString::fromStdString(task));
    }

    // ---- names that are not UTF-8 ------------------------------------------------

    void pathsTravelAsTheirBytes_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("plain") << QByteArray("demo.tsk");
        QTest::newRow("UTF-8") << QByteArray("\xc3\xbc\xe2\x82\xac.tsk");
        // In an address # would start a fragment, ? a query and % an escape, so they survive only
        // if encoded, as %23, %3F and %25.
        QTest::newRow("signs of addresses") << QByteArray("50% #1?;a=b.tsk");
        QTest::newRow("Latin-1") << QByteArray::fromStdString(kLatin1Name);
    }
    void pathsTravelAsTheirBytes() {
        QFETCH(QByteArray, name);
        const std::string path = work(name.toStdString());
        // What the desktop's own file dialog and a file manager's drop send:
        // an address, which keeps every byte.
        const QUrl address = QUrl::fromEncoded(
            "file://" + QByteArray::fromStdString(path).toPercentEncoding("/"), QUrl::StrictMode);
        QVERIFY(address.isValid());
        // For the Latin-1 name this means %E9 must come back as the single byte E9.
        QCOMPARE(PathFromUrl(address), path);
        // A name Qt can show also goes through Qt's own text and back.
        if (QString::fromUtf8(name).toUtf8() == name) {
            QCOMPARE(PathFromQt(PathToQt(path)), path);
            QCOMPARE(PathFromUrl(QUrl::fromLocalFile(PathToQt(path))), path);
        }
        // An address that is not a local file gives an empty path.
        QCOMPARE(PathFromUrl(QUrl(QStringLiteral("https://quillon.example/demo.tsk"))),
                 std::string());
    }

    void latin1NameOpensAndSavesUnderItsBytes_data() {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("captionPrefix");
        // Opening through a dialog or a drop puts two dashes before the path; the start-up
        // argument does not.
        QTest::newRow("Open TSK") << "Open1"
                                  << "Quillon Conversion -  -- ";
        QTest::newRow("start-up argument") << "start-up argument"
                                           << "Quillon Conversion - ";
        QTest::newRow("drop") << "drop"
                              << "Quillon Conversion -  -- ";
    }
    void latin1NameOpensAndSavesUnderItsBytes() {
        QFETCH(QString, road);
        QFETCH(QString, captionPrefix);
        const std::string folder = work("latin1");
        fs::remove_all(folder);
        fs::create_directory(folder);
        const std::string path = folder + "/" + kLatin1Name;
        QVERIFY(WriteBytes(path, kTask));
        openBy(road, path);

        QVERIFY(platform.Messages().empty());
        QCOMPARE(form().WorkText(), (std::vector<std::string>{"MOVE X=1 'go", "WAIT IDLE"}));
        // The name is kept without its folder and with the byte E9 unchanged.
        QCOMPARE(form().taskFileName, kLatin1Name);
        // The caption can only show a decoded form of the path. The check on the ending makes sure
        // that the rest of the name stays readable in it.
        const QString shown = QFile::decodeName(QByteArray::fromStdString(path));
        QVERIFY(shown.endsWith(QStringLiteral("latin1.tsk")));
        QCOMPARE(form().windowTitle(), captionPrefix + shown);

        // TSK save over the same name asks about those very bytes and, on
        // Yes, writes them.
        form().SetWorkText({"STOP"});
        platform.Clear();
        platform.fileAnswers.push_back(path);
        platform.messageAnswers.push_back(MessageResult::Yes);
        trigger("SaveTSK1");
        QCOMPARE(platform.Messages().size(), size_t(1));
        QCOMPARE(platform.Messages()[0].text,
                 path + " already exists.\r\nDo you want to replace it?");
        if (road != "start-up argument")
            QCOMPARE(platform.CallsOf(PlatformCall::Kind::SaveFile).at(0).file.fileName, path);
        QCOMPARE(ReadBytes(path), std::string("STOP\r\n"));
        // A single entry shows that the save did not create a second file under a converted
        // spelling of the name.
        QCOMPARE(Entries(folder), std::set<std::string>{kLatin1Name});
        // After a save the caption has the short prefix, whichever road opened the task.
        QCOMPARE(form().windowTitle(), QStringLiteral("Quillon Conversion - ") + shown);
    }

    void latin1NameThroughAutomatic() {
        const std::string folder = work("latin1auto");
        fs::remove_all(folder);
        fs::create_directory(folder);
        const std::string path = folder + "/" + kLatin1Name;
        QVERIFY(WriteBytes(path, kTask));
        openBy("AutomaticOFPS1", path);

        // Only the extension changes, from .tsk to .HTML; the byte E9 is carried into the page's
        // name.
        const std::string output = folder + "/\xe9latin1.HTML";
        QCOMPARE(boxTitles(), std::vector<std::string>{"Conversion is ready"});
        QCOMPARE(platform.Messages()[0].text,
                 "The conversion from TASK to HTML is done. \r\nThe file is saved as : \r\n" +
                     output);
        // Nine characters are enough to tell a page from the "<unreadable>" of a missing file.
        QCOMPARE(ReadBytes(output).substr(0, 9), std::string("<!doctype"));
        QCOMPARE(Entries(folder), (std::set<std::string>{kLatin1Name, "\xe9latin1.HTML"}));
        QCOMPARE(form().windowTitle(), QStringLiteral("Quillon Conversion - ") +
                                           QFile::decodeName(QByteArray::fromStdString(output)));
    }
};

// Supplies main with a QApplication. The moc file is included below because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TaskFilesTest)
#include "tst_task_files.moc"
