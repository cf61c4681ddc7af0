// The program's start-up: the application object's settings and the four
// windows, created in order and living until the program ends.
#pragma once

#include "core/setup/PageSetup.h"
#include "desktop/MainWindow.h"

#include <memory>

namespace quillon {

class PageSetupDialog;
class KeywordEditor;
class AboutBox;

inline constexpr const char *kApplicationTitle = "Velmar Quillon convertor";

// The help file: QUILLON_HELP_FILE when set, else QUILLON.HLP beside the program.
std::string HelpFilePath(const std::string &exeFolder);

class QuillonApp {
  public:
    QuillonApp(Platform &platform, MainWindow::Startup startup);
    ~QuillonApp();

    Platform &platform;
    // The about texts, set by the main window and shown by the about box.
    AboutTexts aboutTexts;
    // The live page setup: edited by the setup dialog, read by the main
    // window's formatter and page builder.
    PageSetup pageSetup;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<PageSetupDialog> setupDialog;
    std::unique_ptr<KeywordEditor> keywordEditor;
    std::unique_ptr<AboutBox> aboutBox;
};

} // namespace quillon
