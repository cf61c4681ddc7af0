// The File menu's "Recent files": the last eight tasks opened, latest first,
// kept in the configuration folder from one start to the next; a file that
// is gone is taken off with a message; typed work is asked about first.
#include "WindowFixture.h"
#include "desktop/platform/QtText.h"

#include <QMenu>
#include <QtTest>

using namespace quillon;
using test::WindowFixture;

class RecentFilesTest : public QObject {
    Q_OBJECT

  private:
    WindowFixture fixture;
    ScriptedPlatform &platform = fixture.platform;
    MainWindow &form() { return fixture.Window(); }
    std::string work(const std::string &name) { return fixture.Work(name); }

    void start(std::vector<std::string> args = {}) {
        fixture.Start(std::move(args));
        platform.Clear();
    }
    void open(const std::string &path) {
        platform.fileAnswers.push_back(path);
        fixture.Trigger("Open1");
    }
    // The menu's entries as the user reads them.
    QStringList shown() {
        QStringList texts;
        for (QAction *action : form().MenuItem(QStringLiteral("RecentFiles1"))->menu()->actions())
            texts << action->text();
        return texts;
    }
    std::string keptFile() {
        return test::ReadAll(fixture.configDir.path().toStdString() + "/quillon/RecentFiles.txt");
    }

  private slots:
    void initTestCase() {
        for (int i = 1; i <= 9; ++i)
            test::WriteAll(work("t" + std::to_string(i) + ".tsk"),
                           "PRINT " + std::to_string(i) + "\r\n");
        test::WriteAll(work("a&b.tsk"), std::string("X\r\n"));
    }
    void cleanup() { fixture.Stop(); }

    void latestFirstAtMostEight() {
        start();
        QVERIFY(!form().MenuItem(QStringLiteral("RecentFiles1"))->isEnabled());
        for (int i = 1; i <= 9; ++i)
            open(work("t" + std::to_string(i) + ".tsk"));
        open(work("t5.tsk")); // opened again: to the top, once
        QCOMPARE(form().RecentFiles().size(), MainWindow::kRecentFiles);
        QCOMPARE(form().RecentFiles().front(), work("t5.tsk"));
        QCOMPARE(form().RecentFiles()[1], work("t9.tsk"));
        QCOMPARE(form().RecentFiles().back(), work("t2.tsk"));
        QCOMPARE(shown().front(), "&1 " + PathToQt(work("t5.tsk")));
        QCOMPARE(shown().size(), 8);
        // Kept for the next start, one path a line.
        QVERIFY(keptFile().starts_with(work("t5.tsk") + "\r\n" + work("t9.tsk") + "\r\n"));
        start();
        QCOMPARE(form().RecentFiles().size(), MainWindow::kRecentFiles);
        QCOMPARE(form().RecentFiles().front(), work("t5.tsk"));
        // Chosen from the menu, a file opens as Open TSK opens it.
        form().MenuItem(QStringLiteral("Recent3"))->trigger();
        QCOMPARE(form().WorkText(), std::vector<std::string>{"PRINT 8"});
        QCOMPARE(form().RecentFiles().front(), work("t8.tsk"));
    }

    // A start-up argument counts, relative names made whole; "&" shows as it is.
    void startUpArgumentAndAmpersand() {
        start({work("a&b.tsk")});
        QCOMPARE(form().RecentFiles().front(), work("a&b.tsk"));
        QCOMPARE(shown().front(), "&1 " + PathToQt(work("a&&b.tsk")));
    }

    void goneFileIsTakenOff() {
        start();
        test::WriteAll(work("gone.tsk"), std::string("X\r\n"));
        open(work("gone.tsk"));
        open(work("t1.tsk"));
        QVERIFY(QFile::remove(PathToQt(work("gone.tsk"))));
        platform.Clear();
        form().MenuItem(QStringLiteral("Recent2"))->trigger();
        QCOMPARE(platform.Messages().size(), std::size_t{1});
        QCOMPARE(platform.Messages()[0].text,
                 "The file " + work("gone.tsk") + " is no longer there; it is taken off the list.");
        QCOMPARE(form().WorkText(), std::vector<std::string>{"PRINT 1"}); // unchanged
        QVERIFY(std::find(form().RecentFiles().begin(), form().RecentFiles().end(),
                          work("gone.tsk")) == form().RecentFiles().end());
        QVERIFY(keptFile().find("gone.tsk") == std::string::npos);
    }

    void typedWorkIsAskedAbout() {
        start();
        open(work("t1.tsk"));
        open(work("t2.tsk"));
        form().workEditor->moveCursor(QTextCursor::Start);
        QTest::keyClicks(form().workEditor, QStringLiteral("typed "));
        platform.messageAnswers.push_back(MessageResult::Cancel);
        form().MenuItem(QStringLiteral("Recent2"))->trigger();
        QCOMPARE(platform.Messages().size(), std::size_t{1});
        QCOMPARE(platform.Messages()[0].text,
                 std::string("The text has changed. Do you want to save it?"));
        QCOMPARE(form().WorkText(), std::vector<std::string>{"typed PRINT 2"});
    }

    // A list that cannot be read is an empty list, and the program starts.
    void unreadableListIsEmpty() {
        const QString folder = fixture.configDir.path() + QStringLiteral("/quillon");
        QVERIFY(QDir().mkpath(folder));
        QFile::remove(folder + QStringLiteral("/RecentFiles.txt"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/RecentFiles.txt")));
        start();
        QVERIFY(form().RecentFiles().empty());
        open(work("t1.tsk")); // and opening still works
        QCOMPARE(form().WorkText(), std::vector<std::string>{"PRINT 1"});
        QVERIFY(QDir().rmdir(folder + QStringLiteral("/RecentFiles.txt")));
    }
};

QTEST_MAIN(RecentFilesTest)
#include "tst_recent_files.moc"
