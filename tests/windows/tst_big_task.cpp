// The desktop program with a big task: Open TSK, Format task, Make whole page
// and HTML save, each measured with QBENCHMARK_ONCE under the offscreen
// platform. The task has 2 000 lines in the normal test run, so the run stays
// quick; QUILLON_BENCH_LINES=100000 measures the big case. Nothing here
// asserts a time: the checks are that each step did its work.
#include "TestFiles.h"
#include "desktop/MainWindow.h"
#include "desktop/PageSetupDialog.h"
#include "desktop/QuillonApp.h"
#include "desktop/platform/ScriptedPlatform.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

using namespace quillon;
using test::WriteAll;

namespace {

std::size_t Lines() {
    const QByteArray lines = qgetenv("QUILLON_BENCH_LINES");
    bool ok = false;
    const long n = lines.toLong(&ok);
    return ok && n > 0 ? static_cast<std::size_t>(n) : 2000;
}

} // namespace

class BigTaskBenchmark : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir exeDir;
    QTemporaryDir workDir;
    ScriptedPlatform platform;
    std::unique_ptr<QuillonApp> app;
    std::size_t lines = Lines();

    MainWindow &form() { return *app->mainWindow; }
    std::string work(const std::string &name) { return workDir.path().toStdString() + "/" + name; }
    void trigger(const char *name) {
        QAction *action = form().MenuItem(QString::fromLatin1(name));
        QVERIFY2(action, name);
        action->trigger();
    }

  private slots:
    void initTestCase() {
        QVERIFY(QFile::copy(QStringLiteral(QUILLON_SOURCE_DIR "/resources/KEYWORDS.TXT"),
                            exeDir.path() + "/KEYWORDS.TXT"));
        const char *const kinds[] = {"\tX=Y+12 'add",          "IF POS<=100 THEN GOSUB pick",
                                     "\tMOVE(10,20)   'above", "PRINT \"POS=\";MPOS",
                                     "' a remark of its own",  "WAIT IDLE"};
        std::string task;
        for (std::size_t i = 0; i < lines; ++i)
            task += std::string(kinds[i % 6]) + "\r\n";
        WriteAll(work("big.tsk"), task);
        WriteAll(work("page.THS"), "Edit3=C\r\nEdit4=D\r\nEdit5=40\r\nEdit2=STxxRSSCB0x\r\n"
                                   "Edit1=back.gif\r\nEdit7=Header\r\nEdit8=Footer\r\n"
                                   "Edit6=../index.html\r\nEdit9=#FFFFCC\r\n");
        app = std::make_unique<QuillonApp>(platform,
                                           MainWindow::Startup{exeDir.path().toStdString(), {}});
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        app->setupDialog->LoadSetup(work("page.THS"));
        platform.Clear();
    }
    void cleanupTestCase() { app.reset(); }

    // In order: each step works on what the one before left.
    void openTask() {
        platform.fileAnswers.push_back(work("big.tsk"));
        QBENCHMARK_ONCE {
            trigger("Open1");
        }
        QCOMPARE(form().WorkText().size(), lines);
    }
    void formatTask() {
        QBENCHMARK_ONCE {
            trigger("Formattask1");
        }
        QCOMPARE(form().WorkText()[0], std::string(" X = Y+12") + std::string(31, ' ') + "' add");
    }
    void makeWholePage() {
        QBENCHMARK_ONCE {
            trigger("Makewholepage1");
        }
        QVERIFY(form().WorkText().size() > lines);
    }
    void saveHtml() {
        platform.fileAnswers.push_back(work("big.HTML"));
        QBENCHMARK_ONCE {
            trigger("HTMLsave1");
        }
        QVERIFY(QFile(QString::fromStdString(work("big.HTML"))).size() > qint64(lines) * 75);
    }
};

QTEST_MAIN(BigTaskBenchmark)
#include "tst_big_task.moc"
