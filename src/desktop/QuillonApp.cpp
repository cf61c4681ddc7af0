#include "desktop/QuillonApp.h"

#include "desktop/AboutBox.h"
#include "desktop/KeywordEditor.h"
#include "desktop/PageSetupDialog.h"
#include "desktop/platform/CommandDispatcher.h"
#include "desktop/platform/WindowFonts.h"
#include "system/Paths.h"

#include <QApplication>

#include <cstdlib>

namespace quillon {

std::string HelpFilePath(const std::string &exeFolder) {
    if (const char *path = std::getenv("QUILLON_HELP_FILE"); path && *path)
        return path;
    return JoinPath(exeFolder, "QUILLON.HLP");
}

QuillonApp::QuillonApp(Platform &platform_, MainWindow::Startup startup)
    : platform(platform_), pageSetup(startup.exeFolder) {
    // Menus, message boxes, file dialogs and the help window are windows of
    // their own, which take the application's font rather than the main
    // window's: the program's face for them as well.
    QApplication::setFont(DialogFont());
    platform.SetApplicationTitle(kApplicationTitle);
    platform.SetHelpFile(HelpFilePath(startup.exeFolder));
    mainWindow = std::make_unique<MainWindow>(platform, std::move(startup), aboutTexts, pageSetup);
    // An error while a window is created is reported; the program goes on.
    RunCommand(platform, mainWindow.get(), [this] {
        setupDialog = std::make_unique<PageSetupDialog>(platform, pageSetup, mainWindow.get());
        keywordEditor =
            std::make_unique<KeywordEditor>(platform, mainWindow->ExeFolder(), mainWindow.get());
        aboutBox = std::make_unique<AboutBox>(platform, aboutTexts, mainWindow.get());
    });
    mainWindow->SetDialogs(setupDialog.get(), keywordEditor.get());
    if (keywordEditor)
        keywordEditor->SetKeywordsSaved(
            [form = mainWindow.get()](const std::string &path) { form->ReloadKeywords(path); });
}

QuillonApp::~QuillonApp() {
    // The dialogs are children of the main window for placement; release
    // them before it goes.
    aboutBox.reset();
    keywordEditor.reset();
    setupDialog.reset();
}

} // namespace quillon
