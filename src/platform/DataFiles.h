// Files kept beside the program (KEYWORDS.TXT, DefaultSetup.THS). Every
// reader and writer of them asks here for the path, so where they live is
// decided in one place.
#pragma once

#include <string>

namespace quillon {

// The path to read name from.
std::string DataFileForReading(const std::string &exeFolder, const std::string &name);

// The path to write name to.
std::string DataFileForWriting(const std::string &exeFolder, const std::string &name);

} // namespace quillon
