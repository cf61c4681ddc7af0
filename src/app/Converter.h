// The command-line converter: the desktop program's conversions for scripts,
// batch jobs and CI, over the Qt-free core.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace quillon {

enum class ConvertMode { Auto, Format, Convert, Page, PrintSetup };

struct ConvertOptions {
    ConvertMode mode = ConvertMode::Auto;
    std::string setupFile;    // --setup
    bool noSetup = false;     // --no-setup
    std::string keywordsFile; // --keywords; empty: KEYWORDS.TXT beside the program
    std::string output;       // -o; empty: the mode's default
    bool inPlace = false;     // -i with --format
    bool check = false;       // --check with --format
    int jobs = 1;             // -j
    bool quiet = false;       // -q
    std::vector<std::string> tasks;
    std::string exeFolder;    // where KEYWORDS.TXT and DefaultSetup.THS are looked for
};

// Exit codes: 0 all done; 1 a task failed or --check found a change; 2 usage
// or setup error.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

const char *ModeName(ConvertMode mode);

int RunConverter(const ConvertOptions &options, std::ostream &out, std::ostream &err);

} // namespace quillon
