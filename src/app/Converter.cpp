#include "app/Converter.h"

#include <ostream>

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

int RunConverter(const ConvertOptions &options, std::ostream &, std::ostream &err) {
    err << "quillon-convert: " << ModeName(options.mode)
        << " is not available yet in this version\n";
    return kExitUsage;
}

} // namespace quillon
