#include "platform/DataFiles.h"

#include "platform/Paths.h"

namespace quillon {

std::string DataFileForReading(const std::string &exeFolder, const std::string &name) {
    return JoinPath(exeFolder, name);
}

std::string DataFileForWriting(const std::string &exeFolder, const std::string &name) {
    return JoinPath(exeFolder, name);
}

} // namespace quillon
