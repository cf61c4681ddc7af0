// The desktop program's entry.
#include "desktop/HelpWindow.h"
#include "desktop/QuillonApp.h"
#include "desktop/platform/Bitmaps.h"
#include "desktop/platform/QtPlatform.h"
#include "system/Paths.h"
#include "system/System.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    // A write past the file size limit must fail like a full disk, not end the program.
    quillon::FileSizeLimitAsError();
    // Ctrl-C, SIGTERM or SIGHUP during a save leave no temporary file behind.
    quillon::RemoveTemporariesOnSignals("quillon");
    QApplication app(argc, argv);
    // The windows' fixed places are measured with this style's check marks
    // and frames, as the window tests see them; a desktop theme's wider ones
    // would cut captions.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setWindowIcon(quillon::ProgramIcon());
    // Ties our windows to quillon.desktop (its icon and name on the desktop).
    QGuiApplication::setDesktopFileName(QStringLiteral("quillon"));
    quillon::QtPlatform platform;
    quillon::HelpWindow help(platform);
    platform.SetHelpHandler([&help](const quillon::HelpRequest &request) { help.Handle(request); });
    quillon::MainWindow::Startup startup;
    startup.exeFolder = quillon::ExecutableFolder();
    // The arguments as the system gave them: a file name is bytes, which
    // QApplication::arguments() would decode (lossily, when they are not in
    // the local encoding). QApplication has taken out its own options.
    for (int i = 1; i < argc; ++i)
        startup.args.emplace_back(argv[i]);
    quillon::QuillonApp quillon(platform, std::move(startup));
    quillon.mainWindow->show();
    const int result = QApplication::exec();
    // The window has closed: end without handing the mouse selection on.
    quillon::ReleaseMouseSelection();
    return result;
}
