#include "app/Converter.h"

#include "app/ConvertTasks.h"
#include "platform/DataFiles.h"
#include "platform/Errors.h"
#include "platform/Paths.h"

#include <cstdio>
#include <iostream>
#include <ostream>
#include <unistd.h>

namespace quillon {

const char *ModeName(ConvertMode mode) {
    switch (mode) {
    case ConvertMode::Auto: return "--auto";
    case ConvertMode::Format: return "--format";
    case ConvertMode::Convert: return "--convert";
    case ConvertMode::Page: return "--page";
    case ConvertMode::PrintSetup: return "--print-setup";
    }
    return "";
}

namespace {

// The keyword list: --keywords FILE, or KEYWORDS.TXT beside the program. A
// missing list beside the program is reported as the desktop program reports
// it, and the tasks are converted without keywords; a missing FILE named on
// the command line is a usage error.
bool LoadKeywords(const ConvertOptions &options, KeywordList &keywords, std::ostream &err) {
    try {
        if (!options.keywordsFile.empty()) {
            if (!FileExists(options.keywordsFile))
                throw FileOpenError(options.keywordsFile);
            keywords.LoadFromFile(options.keywordsFile);
            return true;
        }
        const std::string path = DataFileForReading(options.exeFolder, "KEYWORDS.TXT");
        if (FileExists(path))
            keywords.LoadFromFile(path);
        else
            err << "quillon-convert: File not found: The File KEYWORDS.TXT could not be found.\n";
        return true;
    } catch (const QuillonError &e) {
        err << "quillon-convert: " << e.what() << ".\n";
        return false;
    }
}

} // namespace

int RunConverter(const ConvertOptions &options, std::ostream &out, std::ostream &err) {
    if (options.mode == ConvertMode::PrintSetup) {
        err << "quillon-convert: " << ModeName(options.mode)
            << " is not available yet in this version\n";
        return kExitUsage;
    }
    ConvertInputs inputs;
    if (!LoadKeywords(options, inputs.keywords, err))
        return kExitUsage;
    const bool progress = &err == &std::cerr && ::isatty(STDERR_FILENO);
    return ConvertTasks(options, inputs, out, err, progress);
}

} // namespace quillon
