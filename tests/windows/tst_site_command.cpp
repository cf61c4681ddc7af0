// Make site through the main window's Process menu: the two folder questions,
// the site made by the same engine as the converter's, the offer to open its
// index, the refusals, and a stop from the progress dialog's Cancel.
#include "WindowFixture.h"
#include "desktop/PageSetupDialog.h"
#include "desktop/platform/QtText.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTest>

using namespace quillon;
using test::ReadAll;

namespace {

// Presses the site's Cancel once the progress dialog has shown.
class CancelOnShow : public QObject {
  public:
    // Stays set after the press: it keeps the filter from pressing twice, and lets the test prove
    // that a Cancel really took place.
    bool clicked = false;

  protected:
    // Installed on the application object, this sees the events of all objects in the main thread,
    // so the object name and the cast pick out the one dialog meant.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::ShowToParent && !clicked &&
            watched->objectName() == QStringLiteral("SiteProgress"))
            if (auto *dialog = qobject_cast<QProgressDialog *>(watched)) {
                // Set before cancel(), so that an event raised by the cancelling itself finds it
                // set and does not cancel again.
                clicked = true;
                dialog->cancel();
            }
        // False passes every event on to its receiver: the filter watches and holds nothing back.
        return false;
    }
};

} // namespace
using test::WindowFixture;
using test::WriteAll;

// Runs the command against a scripted platform: a test queues the answers to folder questions and
// message boxes, triggers the menu action, then reads the recorded calls and the files in the work
// folder. Answers must be queued before the trigger, since the command asks for them while it
// runs.
class SiteCommandTest : public QObject {
    Q_OBJECT

  private:
    WindowFixture fixture;
    // Bound to a member of fixture, so it has to be declared after it.
    ScriptedPlatform &platform = fixture.platform;

    QuillonApp *app() { return fixture.app.get(); }
    MainWindow &form() { return fixture.Window(); }
    std::string work(const std::string &name) { return fixture.Work(name); }
    bool exists(const std::string &name) { return QFile::exists(PathToQt(work(name))); }

    // A folder of tasks, and a page setup chosen.
    void makeTasks(const std::string &folder, int count = 0) {
        QDir(fixture.workDir.path()).mkpath(PathToQt(folder + "/sub"));
        WriteAll(work(folder + "/demo.tsk"),
                 "' the demo\r\nstart:\r\nVR(10)=1\r\nGOTO start\r\nRUN b\r\n");
        WriteAll(work(folder + "/sub/b.tsk"), "' the second\r\nOP(8,ON)\r\n");
        // These come on top of the two tasks above: a count of 200 gives 202 tasks, the default of
        // 0 leaves the two that the page count in the message relies on.
        for (int i = 0; i < count; ++i)
            WriteAll(work(folder + "/many" + std::to_string(i) + ".tsk"), "PRINT 1\r\n");
        const std::string setup = work("site.THS");
        WriteAll(setup, "Edit3=Corvanth\r\nEdit4=Brellik\r\nEdit5=40\r\nEdit2=xxxxxSSxB0x\r\n"
                        "Edit1=back.gif\r\nEdit7=Header\r\nEdit8=Footer\r\nEdit6=../index.html\r\n"
                        "Edit9=#FFFFCC\r\n");
        app()->setupDialog->LoadSetup(setup);
    }
    // Queues the folders in the order the command asks for them, tasks first and site second. Both
    // names are relative to the work folder.
    void makeSite(const std::string &tasks, const std::string &site) {
        platform.fileAnswers.push_back(work(tasks));
        platform.fileAnswers.push_back(work(site));
        fixture.Trigger("Makesite1");
    }
    std::vector<PlatformCall> boxes() { return platform.Messages(); }

  private slots:
    void init() {
        fixture.Start();
        // Drops whatever start-up recorded, so that the counts of boxes and folder questions are
        // the command's own.
        platform.Clear();
    }
    void cleanup() {
        fixture.Stop();
        // The fixture and its work folder outlive a single test. A site left by the "open it" row
        // would make the "leave it" row report that all is up to date instead of 2 pages written.
        QDir(fixture.workDir.path()).removeRecursively();
        QDir().mkpath(fixture.workDir.path());
    }

    void makesTheSiteAndOffersItsIndex_data() {
        QTest::addColumn<bool>("open");
        QTest::newRow("open it") << true;
        QTest::newRow("leave it") << false;
    }
    void makesTheSiteAndOffersItsIndex() {
        QFETCH(bool, open);
        makeTasks("tasks");
        platform.messageAnswers.push_back(open ? MessageResult::Yes : MessageResult::No);
        makeSite("tasks", "site");

        const auto folders = platform.CallsOf(PlatformCall::Kind::Folder);
        QCOMPARE(folders.size(), std::size_t{2});
        QCOMPARE(folders[0].file.title, std::string("Folder of the tasks"));
        QCOMPARE(folders[1].file.title, std::string("Folder of the site"));
        // The site mirrors the task folder: sub/b.tsk becomes sub/b.html. The index, the cross
        // reference and .quillon-site are added at its top.
        for (const char *name : {"site/demo.html", "site/sub/b.html", "site/index.html",
                                 "site/xref.html", "site/.quillon-site"})
            QVERIFY2(exists(name), name);
        const std::string page = ReadAll(work("site/demo.html"));
        QVERIFY(page.find("<a href=\"#L2\">start</a>") != std::string::npos);
        QVERIFY(page.find("<span id=\"L1\" class=\"n\">") != std::string::npos);

        // The result and the offer to open the index share one box.
        QCOMPARE(boxes().size(), std::size_t{1});
        QCOMPARE(boxes()[0].buttons, MessageButtons::YesNo);
        QVERIFY(boxes()[0].text.find("2 pages written") != std::string::npos);
        QVERIFY(boxes()[0].text.find("Open index.html?") != std::string::npos);
        const auto urls = platform.CallsOf(PlatformCall::Kind::OpenUrl);
        QCOMPARE(urls.size(), std::size_t(open ? 1 : 0));
        // After No the list is empty, so its first element may be read only in the Yes row.
        if (open)
            QCOMPARE(urls[0].data, ToUtf8(QUrl::fromLocalFile(PathToQt(work("site/index.html")))
                                              .toString(QUrl::FullyEncoded)));

        // The same site again: nothing to write, and the folders are proposed.
        platform.Clear();
        // An unchanged site still ends in a box that needs an answer, and Clear() came before, so
        // the answer is queued anew.
        platform.messageAnswers.push_back(MessageResult::No);
        makeSite("tasks", "site");
        QCOMPARE(platform.CallsOf(PlatformCall::Kind::Folder)[0].file.folder, work("tasks"));
        QCOMPARE(platform.CallsOf(PlatformCall::Kind::Folder)[1].file.folder, work("site"));
        QVERIFY2(boxes().at(0).text.find("up to date") != std::string::npos,
                 boxes().at(0).text.c_str());
    }

    void refusesOrStopsBeforeWriting_data() {
        QTest::addColumn<QStringList>("answers"); // folder answers; "-" cancels
        QTest::addColumn<QString>("told");        // in the one box shown, or none
        // Only the first question is answered here, with a cancel; the command must end without a
        // second answer.
        QTest::newRow("no task folder") << QStringList{"-"} << QString();
        QTest::newRow("no site folder") << QStringList{"tasks", "-"} << QString();
        QTest::newRow("site inside the tasks")
            << QStringList{"tasks", "tasks/site"} << QStringLiteral("inside");
        QTest::newRow("site is the task folder")
            << QStringList{"tasks", "tasks"} << QStringLiteral("tasks");
    }
    void refusesOrStopsBeforeWriting() {
        QFETCH(QStringList, answers);
        QFETCH(QString, told);
        makeTasks("tasks");
        // The inner folder exists beforehand, so the refusal is tested on a real folder within the
        // tasks.
        QDir().mkpath(PathToQt(work("tasks/site")));
        for (const QString &answer : answers)
            platform.fileAnswers.push_back(answer == "-" ? std::nullopt
                                                         : std::optional(work(ToUtf8(answer))));
        fixture.Trigger("Makesite1");
        // These cover both refused places: a site in tasks/site, and one written straight among
        // the tasks.
        QVERIFY(!exists("tasks/site/index.html"));
        QVERIFY(!exists("tasks/index.html"));
        QVERIFY(!exists("tasks/demo.html"));
        // A cancelled question is the user's own choice and ends without a box; a refused folder
        // is told as an error.
        if (told.isEmpty()) {
            QVERIFY(boxes().empty());
        } else {
            QCOMPARE(boxes().size(), std::size_t{1});
            QCOMPARE(boxes()[0].icon, MessageIcon::Error);
            QVERIFY2(boxes()[0].text.find(ToUtf8(told)) != std::string::npos,
                     boxes()[0].text.c_str());
        }
    }

    void aTaskThatFailsIsToldAndTheRestIsMade() {
        makeTasks("tasks");
        // The length is given because a plain literal would end at its first NUL. Nine characters,
        // the NUL, nine more and the literal's own terminator make 20.
        WriteAll(work("tasks/cut.tsk"), std::string("PRINT 1\r\n\0PRINT 2\r\n", 20));
        // One answer for each box in turn: Ok for the warning about the failed task, No for the
        // offer to open the index.
        platform.messageAnswers.push_back(MessageResult::Ok);
        platform.messageAnswers.push_back(MessageResult::No);
        makeSite("tasks", "site");
        QCOMPARE(boxes().size(), std::size_t{2});
        QCOMPARE(boxes()[0].icon, MessageIcon::Warning);
        QVERIFY2(boxes()[0].text.find("cut.tsk") != std::string::npos, boxes()[0].text.c_str());
        QVERIFY(exists("site/demo.html"));
        QVERIFY(exists("site/index.html"));
        QVERIFY(!exists("site/cut.html"));
    }

    // Cancel as the progress dialog shows: the site stops, the index is not
    // made, and the user is told. The Cancel is pressed within the step that
    // shows the dialog, on the thread that asks for it next, so no page can
    // be written between: the outcome does not hang on the machine's speed.
    // (How the pages under way are finished is the engine's test.)
    void cancelStopsTheSite() {
        makeTasks("tasks", 200);
        CancelOnShow canceller;
        // The dialog is made inside the command, so the test has no pointer to it beforehand and
        // watches through the application.
        qApp->installEventFilter(&canceller);
        makeSite("tasks", "site");
        qApp->removeEventFilter(&canceller);
        // Without this, a dialog that was never shown could not be told from a Cancel that had no
        // effect.
        QVERIFY(canceller.clicked);
        QVERIFY(!exists("site/index.html"));
        int pages = 0;
        for (int i = 0; i < 200; ++i)
            pages += exists("site/many" + std::to_string(i) + ".html");
        // Only asks that some page is missing, not that none was written, since pages under way
        // may still be finished.
        QVERIFY2(pages < 200, std::to_string(pages).c_str());
        // A single box also means that no offer to open an index followed.
        QCOMPARE(boxes().size(), std::size_t{1});
        QVERIFY2(boxes()[0].text.find("stopped") != std::string::npos, boxes()[0].text.c_str());
    }
};

QTEST_MAIN(SiteCommandTest)
#include "tst_site_command.moc"
