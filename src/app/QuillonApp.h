// The program's start-up: the application object's settings and the four
// windows, created in order and living until the program ends.
#pragma once

#include "main/QuillonUnit1.h"

#include <memory>

namespace quillon {

class TSetupForm;
class TKeyWordForm;
class TAboutForm;

inline constexpr const char *kApplicationTitle = "Velmar Quillon convertor";

// The help file: QUILLON_HELP_FILE when set, else QUILLON.HLP beside the program.
std::string HelpFilePath(const std::string &exeFolder);

class QuillonApp {
public:
    QuillonApp(Platform &platform, TForm1::Startup startup);
    ~QuillonApp();

    Platform &platform;
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TSetupForm> SetupForm;
    std::unique_ptr<TKeyWordForm> KeyWordForm;
    std::unique_ptr<TAboutForm> AboutForm;
};

} // namespace quillon
