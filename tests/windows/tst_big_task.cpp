// The desktop program with a big task: Open TSK, a key typed, Format task,
// Convert to HTML, Make whole page and HTML save, each measured with QBENCHMARK_ONCE under the
// offscreen platform. The task has 2 000 lines in the normal test run, so the run stays quick;
// QUILLON_BENCH_LINES=100000 measures the big case. Nothing here asserts a time: the checks are
// that each step did its work. QUILLON_BENCH_TASK names a task file that openTask opens instead of
// the made one (bench/desktop_open_memory.sh); run openTask alone with it.
#include "WindowFixture.h"
#include "core/text/TextFile.h"
#include "desktop/PageSetupDialog.h"
#include "desktop/TaskEditor.h"

#include <QAction>
#include <QFile>
#include <QTest>

#include <memory>
#include <string>

using namespace quillon;
using test::WindowFixture;
using test::WriteAll;

namespace {

std::size_t Lines() {
    const QByteArray lines = qgetenv("QUILLON_BENCH_LINES");
    bool ok = false;
    const long n = lines.toLong(&ok);
    return ok && n > 0 ? static_cast<std::size_t>(n) : 2000;
}

// The task QUILLON_BENCH_TASK names, if any.
std::string GivenTask() {
    return qEnvironmentVariable("QUILLON_BENCH_TASK").toStdString();
}

// Its lines, counted a buffer at a time so the count holds no line.
std::size_t CountLines(const std::string &path) {
    TextLineReader reader(path);
    std::size_t count = 0;
    std::string_view line;
    while (reader.Next(line))
        ++count;
    return count;
}

} // namespace

class BigTaskBenchmark : public QObject {
    Q_OBJECT

  private:
    WindowFixture fixture;
    ScriptedPlatform &platform = fixture.platform;
    std::size_t lines = Lines();
    // The task as Format task left it.
    std::vector<std::string> formatted;

    QuillonApp *app() { return fixture.app.get(); }
    MainWindow &form() { return fixture.Window(); }
    std::string work(const std::string &name) { return fixture.Work(name); }
    void trigger(const char *name) { fixture.Trigger(name); }

  private slots:
    void initTestCase() {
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
        fixture.Start();
        app()->setupDialog->LoadSetup(work("page.THS"));
        platform.Clear();
    }
    void cleanupTestCase() { fixture.Stop(); }

    // In order: each step works on what the one before left.
    void openTask() {
        const std::string given = GivenTask();
        platform.fileAnswers.push_back(given.empty() ? work("big.tsk") : given);
        const std::size_t expected = given.empty() ? lines : CountLines(given);
        QBENCHMARK_ONCE {
            trigger("Open1");
        }
        // A block for each line, and the empty one after the last line's
        // break: counted without reading the text back, which would cost the
        // open's peak memory another copy of the task.
        QCOMPARE(static_cast<std::size_t>(form().workEditor->LineCount()), expected + 1);
    }
    // One key typed in the middle of the task, and the lines in view drawn
    // again with their marks, as the window does after a key.
    void typeAKey() {
        TaskEditor &editor = *form().workEditor;
        editor.GoToLine(static_cast<int>(lines / 2));
        const int before = editor.document()->characterCount();
        int typed = 0;
        QBENCHMARK {
            QTest::keyClick(editor.viewport(), Qt::Key_A);
            editor.viewport()->repaint();
            ++typed;
        }
        QCOMPARE(editor.document()->characterCount(), before + typed);
        // The text is as it was for the steps that follow.
        for (int i = 0; i < typed; ++i)
            QTest::keyClick(editor.viewport(), Qt::Key_Backspace);
        QCOMPARE(editor.document()->characterCount(), before);
    }
    void formatTask() {
        QBENCHMARK_ONCE {
            trigger("Formattask1");
        }
        QCOMPARE(form().WorkText()[0], std::string(" X = Y+12") + std::string(31, ' ') + "' add");
        formatted = form().WorkText();
    }
    // QtTest runs a benchmark's function twice, the first a warm-up: each
    // page is made from the formatted task put back first, not from the page
    // the run before made.
    void convertTask() {
        form().SetWorkText(formatted);
        QBENCHMARK_ONCE {
            trigger("Convert1");
        }
        QVERIFY(form().WorkText().size() > lines);
    }
    void makeWholePage() {
        form().SetWorkText(formatted);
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
