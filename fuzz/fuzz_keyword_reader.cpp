// The keyword-file reader with both modes of the editor's buffer, and the
// main window's keyword list. Unsorted, the buffer holds the file's lines in
// order, duplicates and all. Sorted, it is in ascending order without two
// entries equal but for letter case, and every line of the file is there in
// some letter case. Saved and read again, either gives the same entries. The
// keyword list finds every entry that is not empty in any letter case.
#include "FuzzSupport.h"
#include "core/keywords/KeywordBuffer.h"
#include "core/keywords/KeywordList.h"
#include "core/text/TextFile.h"

#include <string>

namespace {

using namespace quillon;
using fuzzsupport::Check;

void SaveAndReadBack(const KeywordBuffer &buffer, const TextCollator &collator) {
    const std::string saved = fuzzsupport::ScratchFolder() + "/saved.TXT";
    buffer.SaveToFile(saved);
    KeywordBuffer again(collator);
    if (buffer.Sorted())
        again.SetSorted();
    again.LoadFromFile(saved);
    Check(again.Entries() == buffer.Entries(), "a keyword file saved and read again differs");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const std::string path = fuzzsupport::PutFile("k.TXT", bytes);
    const auto lines = SplitLines(bytes);
    static const FoldingCollator collator;

    KeywordBuffer unsorted(collator);
    unsorted.LoadFromFile(path);
    Check(unsorted.Entries() == lines, "the unsorted buffer is not the file's lines");
    SaveAndReadBack(unsorted, collator);

    KeywordBuffer sorted(collator);
    sorted.SetSorted();
    sorted.LoadFromFile(path);
    const auto &entries = sorted.Entries();
    for (std::size_t i = 1; i < entries.size(); ++i)
        Check(collator.Compare(entries[i - 1], entries[i]) < 0,
              "the sorted buffer is out of order or holds a duplicate");
    const KeywordList sortedList(entries);
    for (const auto &line : lines)
        Check(line.empty() ? !entries.empty() && entries.front().empty()
                           : sortedList.Contains(line),
              "a line of the file is missing from the sorted buffer");
    SaveAndReadBack(sorted, collator);
    // Switching an unsorted buffer to sorted gives what loading sorted gave.
    unsorted.SetSorted();
    Check(unsorted.Entries() == entries, "sorting later differs from loading sorted");

    KeywordList list;
    list.LoadFromFile(path);
    Check(list.Entries() == lines, "the keyword list is not the file's lines");
    for (const auto &entry : list.Entries())
        Check(entry.empty() || (list.Contains(entry) && list.Contains(FoldCase(entry))),
              "an entry of the keyword list is not found");
    (void)list.Contains(bytes);
    return 0;
}
