#include "app/Converter.h"

#include "platform/DataFiles.h"
#include "platform/Errors.h"
#include "platform/Paths.h"

#include <ostream>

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
    err << kProgram << ModeName(options.mode) << " is not available yet in this version\n";
    return kExitUsage;
}

} // namespace quillon
