// On POSIX the shell expands wildcards before the program starts, and a
// quoted "*" reaches it as a letter of a name: nothing to expand.
#include "system/System.h"

namespace quillon {

std::string ExpandWildcards(std::vector<std::string> &, const std::vector<bool> &) {
    return {};
}

} // namespace quillon
