// The desktop program's entry.
#include "app/QuillonApp.h"
#include "platform/Paths.h"
#include "platform/qt/Bitmaps.h"
#include "platform/qt/HelpWindow.h"
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QStringList>
#include <csignal>

int main(int argc, char *argv[]) {
    // A write past the file size limit must fail like a full disk, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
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
    platform.SetHelpHandler([&help](int command, int context, const std::string &data) {
        help.Handle(command, context, data);
    });
    quillon::TForm1::Startup startup;
    startup.exeFolder = quillon::ExecutableFolder();
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i)
        startup.args.push_back(args[i].toStdString());
    quillon::QuillonApp quillon(platform, std::move(startup));
    quillon.Form1->show();
    return QApplication::exec();
}
