#include "desktop/QuillonApp.h"

#include "desktop/AboutBox.h"
#include "desktop/KeywordEditor.h"
#include "system/Paths.h"
#include "desktop/platform/CommandDispatcher.h"
#include "desktop/PageSetupDialog.h"

#include <cstdlib>

namespace quillon {

std::string HelpFilePath(const std::string &exeFolder) {
    if (const char *path = std::getenv("QUILLON_HELP_FILE"); path && *path)
        return path;
    return JoinPath(exeFolder, "QUILLON.HLP");
}

QuillonApp::QuillonApp(Platform &platform_, MainWindow::Startup startup) : platform(platform_) {
    platform.SetApplicationTitle(kApplicationTitle);
    platform.SetHelpFile(HelpFilePath(startup.exeFolder));
    Form1 = std::make_unique<MainWindow>(platform, std::move(startup));
    // An error while a window is created is reported; the program goes on.
    RunCommand(platform, Form1.get(), [this] {
        SetupForm = std::make_unique<PageSetupDialog>(platform, Form1->ExeFolder(), Form1.get());
        KeyWordForm = std::make_unique<KeywordEditor>(platform, Form1.get());
        AboutForm = std::make_unique<AboutBox>(platform, Form1.get());
    });
    Form1->SetDialogs(SetupForm.get(), KeyWordForm.get());
    if (KeyWordForm)
        KeyWordForm->SetKeywordsSaved(
            [form = Form1.get()](const std::string &path) { form->ReloadKeywords(path); });
}

QuillonApp::~QuillonApp() {
    // The dialogs are children of the main window for placement; release
    // them before it goes.
    AboutForm.reset();
    KeyWordForm.reset();
    SetupForm.reset();
}

} // namespace quillon
