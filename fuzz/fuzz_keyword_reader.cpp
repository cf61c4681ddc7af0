// The keyword-file reader and lookup: every entry that is not empty is found
// again in any letter case, and a lookup of any text never fails.
#include "keywords/KeywordList.h"
#include "platform/TextFile.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    quillon::KeywordList list(quillon::SplitLines(bytes));
    for (const auto &entry : list.Entries()) {
        if (entry.empty())
            continue;
        if (!list.Contains(entry) || !list.Contains(quillon::FoldCase(entry)))
            std::abort();
    }
    (void)list.Contains(bytes);
    return 0;
}
