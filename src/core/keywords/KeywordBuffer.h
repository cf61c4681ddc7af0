// The keyword editor's working list, and the small rules of the editor that
// do not depend on a window.
//
// The list starts unsorted: entries stay in the order they were added and
// duplicates are kept. Once switched to sorted (the editor's first sort or
// save) it stays sorted for the rest of the run: entries are kept in
// ascending order by the collator, and an entry equal to one already present
// (ignoring case) is dropped, so the first one added stays.
#pragma once

#include "core/keywords/TextCollator.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// The longest word the editor stores.
inline constexpr std::size_t kMaxKeywordLength = 13;
// Shorter rows are left out when the editor sorts or saves.
inline constexpr std::size_t kMinKeywordLength = 2;

class KeywordBuffer {
  public:
    // The collator must outlive the buffer.
    explicit KeywordBuffer(const TextCollator &collator) : collator_(collator) {}

    bool Sorted() const { return sorted_; }
    // Switches to sorted mode for good; entries already held are sorted and
    // their duplicates dropped, the earlier one staying.
    void SetSorted();

    void Clear();
    void Add(std::string entry);

    // Adds the lines of a keyword file one by one (the text file rules).
    // Throws FileOpenError; the list is then unchanged.
    void LoadFromFile(const std::string &path);
    // Writes the entries, CR LF after each, replacing the file atomically.
    // Throws FileCreateError.
    void SaveToFile(const std::string &path) const;

    // Empties the list, switches it to sorted mode and adds every row of at
    // least two characters: what both Keywords sort and Save do.
    void CollectRows(const std::vector<std::string> &rows);

    const std::vector<std::string> &Entries() const;
    std::size_t Size() const { return Entries().size(); }

    // The grid's rows for this list: one per entry, then one empty row.
    std::vector<std::string> Rows() const;

  private:
    void Settle() const;

    const TextCollator &collator_;
    bool sorted_ = false;
    // In sorted mode, entries_[0, settled_) are in order without duplicates;
    // the entries after them were added since and are merged in when the
    // list is next read, so loading n lines costs n log n, not n squared.
    mutable std::vector<std::string> entries_;
    mutable std::size_t settled_ = 0;
};

// Enter in the word box: ASCII letters upper-cased, then cut to 13 characters.
// Blanks are kept.
std::string WordToStore(std::string_view typed);

// Type-ahead in the grid: the first row whose first character (a blank for an
// empty row) equals the key upper-cased (ASCII letters only). The search
// always starts at the first row and is exact, so a row beginning with a
// lower-case letter is never found by a letter key.
std::optional<std::size_t> TypeAheadRow(const std::vector<std::string> &rows, char key);

} // namespace quillon
