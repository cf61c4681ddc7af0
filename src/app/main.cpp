// The desktop program's entry.
#include "app/QuillonApp.h"
#include "platform/Paths.h"
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    quillon::QtPlatform platform;
    quillon::TForm1::Startup startup;
    startup.exeFolder = quillon::ExecutableFolder();
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i)
        startup.args.push_back(args[i].toStdString());
    quillon::QuillonApp quillon(platform, std::move(startup));
    quillon.Form1->show();
    return QApplication::exec();
}
