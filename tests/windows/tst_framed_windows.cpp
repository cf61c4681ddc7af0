// The centred windows as a window manager frames them. Without a frame (the
// offscreen platform) a window centred by its client area looks centred; a
// real frame puts a title bar above it, known only a moment after the window
// is shown. So this test starts a virtual X server (Xvfb) with openbox and
// runs itself as the program a few times from a fresh start: the setup
// dialog and the about box are centred by their frames at the first showing
// and at every later one.
#include "WindowFixture.h"
#include "desktop/AboutBox.h"
#include "desktop/PageSetupDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <cstdio>

using namespace quillon;

namespace {

constexpr const char *kChildVariable = "QUILLON_FRAMED_CHILD";
constexpr int kStarts = 6;
constexpr int kShowings = 3;

// The frame as the window system has it: the widget's frameGeometry() may
// keep an older one.
QRect Frame(const QWidget &window) {
    return window.windowHandle() ? window.windowHandle()->frameGeometry() : window.geometry();
}

// Waits until the window has its frame and has kept its place for a while:
// the window manager's own moves are over. False when no frame came.
bool Settled(const QWidget &window) {
    QElapsedTimer clock;
    clock.start();
    QRect last;
    qint64 since = 0;
    while (clock.elapsed() < 3000) {
        QTest::qWait(10);
        const QRect frame = Frame(window);
        if (frame != last) {
            last = frame;
            since = clock.elapsed();
        } else if (frame.size() != window.size() && clock.elapsed() - since >= 150) {
            return true;
        }
    }
    return false;
}

QString Offset(const QWidget &window) {
    const QPoint off = Frame(window).center() - window.screen()->availableGeometry().center();
    return QStringLiteral("%1,%2").arg(off.x()).arg(off.y());
}

// One start of the program under the X server: prints the offsets of the
// setup dialog's and the about box's frame centres from the screen's centre,
// one line per window, one offset per showing.
int RunChild(int argc, char **argv) {
    QApplication application(argc, argv);
    if (qgetenv(kChildVariable) == "probe") {
        // Whether the window manager is at work yet: a plain window gets a frame.
        QWidget window;
        window.resize(100, 100);
        window.show();
        return QTest::qWaitForWindowExposed(&window) && Settled(window) ? 0 : 1;
    }
    QApplication::setStyle(QStringLiteral("Fusion"));
    test::WindowFixture fixture;
    fixture.Start();
    if (!fixture.app || !Settled(fixture.Window())) {
        std::fprintf(stderr, "the main window got no frame\n");
        return 2;
    }
    // The main window: centred, its frame 590 by 375 pixels.
    const QRect main = Frame(fixture.Window());
    QStringList lines{QStringLiteral("Form1 %1 %2x%3")
                          .arg(Offset(fixture.Window()))
                          .arg(main.width())
                          .arg(main.height())};
    for (const char *item : {"Pagesetup2", "About1"}) {
        QStringList offsets;
        fixture.platform.modalHandler = [&](QDialog *dialog) {
            offsets << (Settled(*dialog) ? Offset(*dialog) : QStringLiteral("unframed"));
            dialog->move(dialog->pos() + QPoint(40, 60)); // the user moves it away
            return int(QDialog::Rejected);
        };
        for (int i = 0; i < kShowings; ++i)
            fixture.Trigger(item);
        lines << QString::fromLatin1(item) + QLatin1Char(' ') + offsets.join(QLatin1Char(' '));
    }
    fixture.platform.modalHandler = nullptr;
    std::printf("%s\n", qPrintable(lines.join(QLatin1Char('\n'))));
    return 0;
}

} // namespace

class TestFramedWindows : public QObject {
    Q_OBJECT

    QTemporaryDir home; // the X programs' home and settings
    QProcess server;
    QProcess windowManager;
    QString display;

    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath("config"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath("cache"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath("data"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Under AddressSanitizer: libxkbcommon-x11 gives strndup a name that
        // ends at its length, not at a NUL, which strndup allows and the
        // strict string check reports. The X programs run without that check.
        const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
        if (!sanitizer.isEmpty())
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               sanitizer + QStringLiteral(":strict_string_checks=0"));
        return environment;
    }

  private slots:
    void initTestCase() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty())
            QSKIP("Xvfb or openbox is not installed (scripts/deps.sh installs xvfb and openbox)");
        QVERIFY(home.isValid());
        // The server picks a free display and writes its number.
        server.start(xvfb,
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                      QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                      QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY2(server.waitForStarted(5000), qPrintable(server.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine() || server.state() != QProcess::Running,
                                 10000);
        const QByteArray number = server.readLine().trimmed();
        QVERIFY2(!number.isEmpty(), server.readAllStandardError().constData());
        display = QStringLiteral(":") + QString::fromLatin1(number);
        windowManager.setProcessEnvironment(Environment());
        windowManager.start(openbox, {});
        QVERIFY2(windowManager.waitForStarted(5000), qPrintable(windowManager.errorString()));
        // Ready once a window shown after its start gets a frame.
        QElapsedTimer clock;
        clock.start();
        bool ready = false;
        while (!ready && clock.elapsed() < 20000) {
            QProcess probe;
            QProcessEnvironment environment = Environment();
            environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("probe"));
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            probe.setProcessEnvironment(environment);
            probe.start(QCoreApplication::applicationFilePath(), {});
            ready = probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
                    probe.exitCode() == 0;
        }
        QVERIFY2(ready, "openbox frames no window");
    }

    void cleanupTestCase() {
        for (QProcess *process : {&windowManager, &server}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
            process->waitForFinished(3000);
        }
    }

    // Every showing of each window, from every start, sits centred on the
    // screen by its frame: the first as the later ones.
    void centredByTheFrameFromAFreshStart() {
        QStringList wrong;
        for (int start = 0; start < kStarts; ++start) {
            QProcess child;
            QProcessEnvironment environment = Environment();
            environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            child.setProcessEnvironment(environment);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForFinished(30000));
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                     child.readAllStandardError().constData());
            const QStringList lines =
                QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char('\n'));
            for (const QString &line : lines) {
                QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                if (words.isEmpty())
                    continue;
                if (words[0] == QLatin1String("Form1")) {
                    QCOMPARE(words.size(), 3);
                    if (words[2] != QLatin1String("590x375"))
                        wrong << QStringLiteral("start %1: the main window's frame is %2")
                                     .arg(start + 1)
                                     .arg(words[2]);
                    words.removeLast();
                } else {
                    QCOMPARE(words.size(), kShowings + 1);
                }
                for (int i = 1; i < words.size(); ++i) {
                    const QStringList xy = words[i].split(QLatin1Char(','));
                    const QPoint off =
                        xy.size() == 2 ? QPoint(xy[0].toInt(), xy[1].toInt()) : QPoint(1000, 1000);
                    if (off.manhattanLength() > 1)
                        wrong << QStringLiteral("start %1: %2 showing %3 off by %4")
                                     .arg(start + 1)
                                     .arg(words[0])
                                     .arg(i)
                                     .arg(words[i]);
                }
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable("\n" + wrong.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsSet(kChildVariable))
        return RunChild(argc, argv);
    QApplication application(argc, argv);
    TestFramedWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_framed_windows.moc"
