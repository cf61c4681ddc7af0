// Takes the pictures of the main window, the preview, the setup dialog, the
// about box and the help window for the README:
//     cmake --build build --target quillon-screenshots
//     xvfb-run -a build/bin/quillon-screenshots docs examples/demo.tsk
// The windows are the program's own, driven as a user would: About from the
// Help menu, help topic 10 as F1 in the main window opens it.
#include "desktop/HelpWindow.h"
#include "desktop/QuillonApp.h"
#include "desktop/platform/Bitmaps.h"
#include "desktop/platform/ScriptedPlatform.h"
#include "system/Paths.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void Wait(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool Save(QWidget *window, const QString &path) {
    const bool ok = window->grab().save(path, "PNG");
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    // The recent files the program notes go to a folder of this run, not to
    // the configuration of whoever takes the pictures.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // The desktop program's own style.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setWindowIcon(quillon::ProgramIcon());
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    bool ok = true;

    quillon::ScriptedPlatform platform;
    quillon::MainWindow::Startup startup;
    startup.exeFolder = quillon::ExecutableFolder();
    if (argc > 2)
        startup.args.push_back(argv[2]);
    quillon::QuillonApp quillon(platform, startup);
    quillon.mainWindow->show();
    Wait(300);
    ok &= Save(quillon.mainWindow.get(), folder + QStringLiteral("/main-window.png"));

    // The preview of the whole page, from the Process menu, beside the text.
    quillon.mainWindow->MenuItem(QStringLiteral("Preview1"))->trigger();
    if (QWidget *preview = quillon.mainWindow->Preview()) {
        preview->resize(640, 420);
        preview->activateWindow();
        Wait(300);
        ok &= Save(preview, folder + QStringLiteral("/preview.png"));
        preview->hide();
    }

    // The page setup dialog from the Setup menu, over DefaultSetup.THS.
    platform.modalHandler = [&](QDialog *dialog) {
        dialog->activateWindow();
        Wait(300);
        ok &= Save(dialog, folder + QStringLiteral("/setup-dialog.png"));
        return 0;
    };
    quillon.mainWindow->MenuItem(QStringLiteral("Pagesetup2"))->trigger();

    platform.modalHandler = [&](QDialog *box) {
        box->activateWindow(); // no window manager under Xvfb to do it
        Wait(1400);            // a few turns of the globe
        ok &= Save(box, folder + QStringLiteral("/about.png"));
        return 0;
    };
    quillon.mainWindow->MenuItem(QStringLiteral("About1"))->trigger();

    quillon::HelpWindow help(platform);
    help.Handle(quillon::HelpRequest::TopicOf(10));
    Wait(300);
    ok &= Save(&help, folder + QStringLiteral("/help.png"));

    // The whole index, its first entries among the longest.
    help.Handle(quillon::HelpRequest::Search());
    Wait(300);
    ok &= Save(&help, folder + QStringLiteral("/help-index.png"));
    return ok ? 0 : 1;
}
