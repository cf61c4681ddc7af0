// The desktop program under faults and bad input: saves that fail part-way
// or cannot start keep the earlier file byte for byte and the work text, and
// say "Cannot create file %s"; task files of every awkward kind open to what
// the reading rules promise or say "Cannot open file %s"; and the main window
// opened, driven through every command and closed (the sanitizer build
// reports any leak of ours when the program ends).
#include "WindowFixture.h"
#include "core/text/TextFile.h"
#include "desktop/PageSetupDialog.h"
#include "desktop/TaskEditor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTextDocument>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillon;
using test::ReadAll;
using test::WindowFixture;
using test::WriteAll;

namespace {

constexpr uid_t kNobody = 65534;

// Runs step as the user nobody when the tests run as root, since permission
// bits do not stop root; false when the switch is not allowed here.
bool AsUnprivileged(const std::function<void()> &step) {
    if (geteuid() != 0) {
        step();
        return true;
    }
    if (seteuid(kNobody) != 0)
        return false;
    step();
    if (seteuid(0) != 0)
        std::abort(); // the rest of the tests would run as nobody
    return true;
}

// Holds the file size limit of this process while it lives.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

  private:
    rlimit old_{};
};

} // namespace

class FaultsTest : public QObject {
    Q_OBJECT

  private:
    WindowFixture fixture;
    ScriptedPlatform &platform = fixture.platform;

    QuillonApp *app() { return fixture.app.get(); }
    MainWindow &form() { return fixture.Window(); }
    std::string work(const std::string &name) { return fixture.Work(name); }
    void trigger(const char *name) { fixture.Trigger(name); }
    // A setup with a standard header and footer, so pages need no other file.
    void loadSetup() {
        WriteAll(work("page.THS"),
                 "Edit3=Corvanth\r\nEdit4=Brellik\r\nEdit5=40\r\nEdit2=STDTRSSCB0x\r\n"
                 "Edit1=back.gif\r\nEdit7=Header\r\nEdit8=Footer\r\nEdit6=../index.html\r\n"
                 "Edit9=#FFFFCC\r\n");
        app()->setupDialog->LoadSetup(work("page.THS"));
    }
    static QStringList Entries(const std::string &folder) {
        return QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden);
    }

  private slots:
    void initTestCase() {
        // The programs ignore it too: a write past the limit then fails with
        // an error instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        // nobody must reach the work folder to meet the permission of its files.
        chmod(fixture.workDir.path().toLocal8Bit().constData(), 0755);
    }
    void init() {
        fixture.Start();
        platform.Clear();
    }
    void cleanup() { fixture.Stop(); }

    // ---- saves that fail --------------------------------------------------------

    void failedSaveKeepsFileAndText_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("command");
        for (const char *fault : {"size limit", "read-only folder", "missing folder"})
            for (const char *command : {"HTMLsave1", "SaveTSK1", "AutomaticOFPS1"})
                QTest::newRow(qPrintable(QString("%1, %2").arg(fault, command)))
                    << QString(fault) << QString(command);
    }
    void failedSaveKeepsFileAndText() {
        QFETCH(QString, fault);
        QFETCH(QString, command);
        const std::string folder = work(fault == "missing folder" ? "gone" : "out");
        QDir(QString::fromStdString(work("out"))).removeRecursively();
        QDir().mkpath(QString::fromStdString(work("out")));
        loadSetup();
        chmod(work("out").c_str(), 0755);
        const bool automatic = command == "AutomaticOFPS1";
        const std::string target = folder + (command == "SaveTSK1" ? "/big.TSK" : "/big.HTML");
        const std::string earlier = "<p>the earlier page</p>\r\n\xe9\r\n";
        if (fault != "missing folder")
            WriteAll(target, earlier);

        // Two megabytes of text: far past the size limit, written in pieces.
        std::vector<std::string> text(20000, std::string(100, 'x'));
        text.front() = "MOVE X=1 'first";
        if (automatic) {
            std::string bytes;
            for (const auto &line : text)
                bytes += line + "\r\n";
            if (fault != "missing folder")
                WriteAll(folder + "/big.tsk", bytes);
            platform.fileAnswers.push_back(folder + "/big.tsk");
        } else {
            form().SetWorkText(text);
            platform.fileAnswers.push_back(target);
        }

        bool ran = true;
        if (fault == "size limit") {
            FileSizeLimit limit(64 * 1024);
            trigger(command.toLatin1().constData());
        } else if (fault == "read-only folder") {
            chmod(folder.c_str(), 0555);
            ran = AsUnprivileged([&] { trigger(command.toLatin1().constData()); });
            chmod(folder.c_str(), 0755);
        } else {
            trigger(command.toLatin1().constData());
        }
        if (!ran)
            QSKIP("cannot run as another user here, and permission bits do not stop root");

        const auto boxes = platform.Messages();
        if (automatic && fault == "missing folder") {
            // The task itself is missing, so the command stops at the open.
            QCOMPARE(boxes.back().text, "Cannot open file " + folder + "/big.tsk.");
            return;
        }
        QCOMPARE(boxes.back().text, "Cannot create file " + target + ".");
        QCOMPARE(boxes.back().icon, MessageIcon::Error);
        for (const auto &box : boxes)
            QVERIFY2(box.title != "Conversion is ready", "no completion message after a failure");
        if (fault != "missing folder") {
            QCOMPARE(ReadAll(target), earlier);
            // The temporary file went with the failed save.
            QCOMPARE(Entries(folder).size(), automatic ? 2 : 1);
        }
        // Automatic has made the page before its save fails; it stays.
        const auto kept = form().WorkText();
        if (automatic)
            QVERIFY(kept.size() > text.size() && kept.back() == "</HTML>");
        else
            QCOMPARE(kept, text);
    }

    // The program killed in the middle of a large HTML save: this test runs
    // itself again as the program that saves. That program meets a file size
    // limit part-way through the temporary file; instead of failing the write
    // it says so on its output and waits there, and this side kills it with
    // SIGKILL. The kill so always lands part-way, however fast the machine,
    // and the earlier page is still there byte for byte.
    void killedDuringSaveKeepsFile() {
        static constexpr rlim_t kHeldAt = 4 * 1024 * 1024;
        static constexpr char kHeld[] = "QUILLON-SAVE-HELD-PART-WAY\n";
        const QByteArray childTarget = qgetenv("QUILLON_KILLED_SAVE_TARGET");
        if (!childTarget.isEmpty()) {
            // The program that saves: 30 MB of work text, then HTML save.
            form().SetWorkText(std::vector<std::string>(1000, std::string(30000, 'x')));
            platform.fileAnswers.push_back(childTarget.toStdString());
            rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            std::signal(SIGXFSZ, [](int) {
                (void)!::write(STDOUT_FILENO, kHeld, sizeof kHeld - 1);
                for (;;)
                    ::pause();
            });
            FileSizeLimit limit(kHeldAt);
            trigger("HTMLsave1");
            return;
        }
        const std::string folder = work("killed");
        QDir().mkpath(QString::fromStdString(folder));
        const std::string target = folder + "/big.HTML";
        const std::string earlier = "<p>the earlier page</p>\r\n";
        WriteAll(target, earlier);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUILLON_KILLED_SAVE_TARGET"), QString::fromStdString(target));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("killedDuringSaveKeepsFile")});
        QVERIFY(child.waitForStarted());
        QByteArray output;
        while (!output.contains(kHeld) && child.state() == QProcess::Running &&
               child.waitForReadyRead(120000))
            output += child.readAllStandardOutput();
        const bool held = output.contains(kHeld);
        qint64 seen = 0;
        for (const QFileInfo &entry :
             QDir(QString::fromStdString(folder)).entryInfoList(QDir::Files | QDir::Hidden))
            if (entry.fileName().startsWith(QStringLiteral(".quillon-")))
                seen = entry.size();
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        child.waitForFinished();
        QVERIFY2(held, qPrintable("the save never reached the limit: " + output +
                                  child.readAllStandardError()));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(seen, static_cast<qint64>(kHeldAt));
        QCOMPARE(ReadAll(target), earlier);
    }

    // ---- task files of every kind -------------------------------------------------

    void openAwkwardTasks_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QByteArray() << QStringList();
        QTest::newRow("NUL ends the text")
            << QByteArray("A=1\r\nB=2\0C=3\r\n", 14) << QStringList{"A=1", "B=2"};
        QTest::newRow("CR only") << QByteArray("A=1\rB=2\r") << QStringList{"A=1", "B=2"};
        QTest::newRow("LF only") << QByteArray("A=1\nB=2\n") << QStringList{"A=1", "B=2"};
        QTest::newRow("no final line break")
            << QByteArray("A=1\r\nB=2") << QStringList{"A=1", "B=2"};
        QTest::newRow("blank lines kept")
            << QByteArray("\r\n\r\nA\r\n") << QStringList{"", "", "A"};
        QTest::newRow("mixed line ends")
            << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("LF then CR is two breaks")
            << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("CR, then CR LF") << QByteArray("a\r\r\n") << QStringList{"a", ""};
    }
    void openAwkwardTasks() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        const std::string path = work("awkward.tsk");
        WriteAll(path, bytes.toStdString());
        platform.fileAnswers.push_back(path);
        trigger("Open1");
        QVERIFY(platform.Messages().empty());
        std::vector<std::string> expected;
        for (const QString &line : lines)
            expected.push_back(line.toStdString());
        QCOMPARE(form().WorkText(), expected);
    }

    void openInPieces() {
        // A task over a few MB goes into the text area a piece of whole lines
        // at a time (a piece ends after an LF at or past each MB): lines of
        // every break, a CR LF standing across each MB's end, lone CRs before
        // it, and no break after the last line.
        std::string bytes;
        const char *const breaks[] = {"\r\n", "\n", "\r"};
        for (int i = 0; bytes.size() < 3'200'000; ++i) {
            bytes += "L" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x');
            const std::size_t mb = (bytes.size() / 1'048'576 + 1) * 1'048'576;
            if (mb - bytes.size() < 4) {
                bytes.resize(mb - 1, 'y');
                bytes += "\r\r\r\n"; // the CR LF across the MB's end
            } else {
                bytes += breaks[i % 3];
            }
        }
        bytes += "last";
        const std::string path = work("pieces.tsk");
        WriteAll(path, bytes);
        platform.fileAnswers.push_back(path);
        trigger("Open1");
        QVERIFY(platform.Messages().empty());
        const std::vector<std::string> expected = SplitLines(bytes);
        QCOMPARE(form().WorkText(), expected);
        QCOMPARE(static_cast<std::size_t>(form().workEditor->LineCount()), expected.size() + 1);
        QVERIFY(!form().workEditor->document()->isUndoAvailable());
    }

    void openBigLineAndEveryByte() {
        // A 1 MB line, then every byte but the line ends and NUL; saved as a
        // task again it comes back byte for byte. (The converter takes a 10 MB
        // one; the text area needs over a minute to lay out that much.)
        constexpr std::size_t kLong = 1024 * 1024;
        std::string bytes(kLong, 'A');
        bytes += "\r\n";
        for (int b = 1; b < 256; ++b)
            if (b != '\r' && b != '\n')
                bytes.push_back(static_cast<char>(b));
        bytes += "\r\n";
        const std::string path = work("huge.tsk");
        WriteAll(path, bytes);
        platform.fileAnswers.push_back(path);
        trigger("Open1");
        QVERIFY(platform.Messages().empty());
        QCOMPARE(form().WorkText().size(), size_t(2));
        QCOMPARE(form().WorkText()[0].size(), kLong);
        platform.fileAnswers.push_back(work("huge-again.tsk"));
        trigger("SaveTSK1");
        QVERIFY(ReadAll(work("huge-again.tsk")) == bytes);
        loadSetup();
        trigger("Formattask1");
        trigger("Makewholepage1");
        for (const auto &box : platform.Messages())
            QVERIFY2(false, box.text.c_str());
        QVERIFY(form().pageMode == PageMode::WholePage);
    }

    void openThatFailsSaysSo_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing file") << "missing";
        QTest::newRow("a folder named as a task") << "folder";
        QTest::newRow("no permission to read") << "unreadable";
    }
    void openThatFailsSaysSo() {
        QFETCH(QString, kind);
        form().SetWorkText({"kept"});
        const std::string path = work("bad-" + kind.toStdString() + ".tsk");
        if (kind == "folder")
            QDir().mkpath(QString::fromStdString(path));
        if (kind == "unreadable") {
            WriteAll(path, "SECRET\r\n");
            chmod(path.c_str(), 0);
        }
        platform.fileAnswers.push_back(path);
        bool ran = true;
        if (kind == "unreadable")
            ran = AsUnprivileged([&] { trigger("Open1"); });
        else
            trigger("Open1");
        if (!ran)
            QSKIP("cannot run as another user here, and permission bits do not stop root");
        QCOMPARE(platform.Messages().size(), size_t(1));
        QCOMPARE(platform.Messages()[0].text, "Cannot open file " + path + ".");
        QCOMPARE(form().currentName, path);
        QCOMPARE(form().WorkText(), std::vector<std::string>{"kept"});
    }

    // ---- every command once -------------------------------------------------------

    void everyCommandThenClose() {
        const std::string task = work("every.tsk");
        WriteAll(task, "IF A<B THEN MOVE X=1 'go\r\n\tWAIT IDLE\r\n");
        loadSetup();
        platform.fileAnswers = {task, work("every-copy.TSK"), work("every.HTML"), task};
        for (const char *command :
             {"New1", "Open1", "Formattask1", "Convert1", "Makewholepage1", "SaveTSK1", "HTMLsave1",
              "AutomaticOFPS1", "Pagesetup2", "Keywordedit1", "Contents1", "Help2",
              "ProgramHistory1", "MyHomepage1", "About1"})
            trigger(command);
        for (const auto &box : platform.Messages())
            QVERIFY2(box.icon != MessageIcon::Error, box.text.c_str());
        // Written by HTML save, then again by Automatic as a whole page.
        const std::string page = ReadAll(work("every.HTML"));
        QVERIFY(page.find("<B>IF</B>") != std::string::npos);
        QVERIFY(page.find("</HTML>") != std::string::npos);
        QVERIFY(QFile::exists(QString::fromStdString(work("every-copy.TSK"))));
        trigger("Exit1");
        QVERIFY(!form().isVisible());
        fixture.Stop();
    }
};

QTEST_MAIN(FaultsTest)
#include "tst_faults.moc"
