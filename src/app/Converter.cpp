#include "app/Converter.h"

#include "app/ConvertTasks.h"
#include "main/SettingsFromSetup.h"
#include "platform/DataFiles.h"
#include "platform/Errors.h"
#include "platform/Paths.h"

#include <iostream>
#include <ostream>
#include <unistd.h>

namespace quillon {

namespace {

constexpr const char *kProgram = "quillon-convert: ";

// The nine lines SaveSetup would write, CR LF after each.
int PrintSetup(const ConvertOptions &options, std::ostream &out, std::ostream &err) {
    std::optional<PageSetup> setup = EffectiveSetup(options, err);
    if (!setup)
        return kExitUsage;
    for (const std::string &line : setup->SetupLines())
        out << line << "\r\n";
    out.flush();
    return out ? kExitOk : kExitFailed;
}

// The keyword list: --keywords FILE, or KEYWORDS.TXT beside the program. A
// missing list beside the program is reported as the desktop program reports
// it, and the tasks are converted without keywords; a FILE named on the
// command line must be there.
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
            err << kProgram << "File not found: The File KEYWORDS.TXT could not be found.\n";
        return true;
    } catch (const QuillonError &e) {
        err << kProgram << e.what() << ".\n";
        return false;
    }
}

} // namespace

const char *ModeName(ConvertMode mode) {
    switch (mode) {
    case ConvertMode::Auto:
        return "--auto";
    case ConvertMode::Format:
        return "--format";
    case ConvertMode::Convert:
        return "--convert";
    case ConvertMode::Page:
        return "--page";
    case ConvertMode::PrintSetup:
        return "--print-setup";
    }
    return "";
}

std::optional<PageSetup> EffectiveSetup(const ConvertOptions &options, std::ostream &err) {
    PageSetup setup(options.exeFolder);
    std::string fileName;
    if (!options.setupFile.empty()) {
        // Unlike the program's own start, a setup named on purpose must be there.
        if (!FileExists(options.setupFile)) {
            err << kProgram << "--setup: the setup file " << options.setupFile
                << " does not exist\n";
            return std::nullopt;
        }
        fileName = options.setupFile;
    } else if (!options.noSetup) {
        fileName = DataFileForReading(options.exeFolder, "DefaultSetup.THS");
    }
    if (!fileName.empty()) {
        try {
            setup.LoadSetup(fileName);
        } catch (const QuillonError &e) {
            err << kProgram << e.what() << ".\n";
            return std::nullopt;
        }
    }
    return setup;
}

int RunConverter(const ConvertOptions &options, std::ostream &out, std::ostream &err) {
    if (options.mode == ConvertMode::PrintSetup)
        return PrintSetup(options, out, err);
    const std::optional<PageSetup> setup = EffectiveSetup(options, err);
    if (!setup)
        return kExitUsage;
    ConvertInputs inputs;
    inputs.format = FormatSettingsFrom(*setup);
    inputs.page = PageSettingsFrom(*setup);
    if (!LoadKeywords(options, inputs.keywords, err))
        return kExitUsage;
    // A progress line on the terminal, unless the pages are printed there too.
    const bool progress = &err == &std::cerr && ::isatty(STDERR_FILENO) &&
                          !(PrintsTasksToStandardOutput(options) && &out == &std::cout &&
                            ::isatty(STDOUT_FILENO));
    return ConvertTasks(options, inputs, out, err, progress);
}

} // namespace quillon
