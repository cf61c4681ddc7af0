/*
 * Collects entries cheaply and puts them in order only when they are read. Add just appends;
 * Entries calls Settle first, and Rows and SaveToFile read through Entries. Settle changes mutable
 * members from const methods, so threads that share a buffer need a lock even for reading.
 */
#include "core/keywords/KeywordBuffer.h"

#include "core/text/TextFile.h"

#include <algorithm>
#include <iterator>

namespace quillon {

void KeywordBuffer::SetSorted() {
    if (sorted_)
        return;
    sorted_ = true;
    settled_ = 0;
}

void KeywordBuffer::Clear() {
    entries_.clear();
    // Left at 5, this would make the next five entries added pass for sorted ones in Settle.
    settled_ = 0;
}

void KeywordBuffer::Add(std::string entry) {
    entries_.push_back(std::move(entry));
}

void KeywordBuffer::LoadFromFile(const std::string &path) {
    // Read whole first, so a file that fails halfway adds nothing.
    for (auto &line : ReadTextLines(path))
        Add(std::move(line));
}

void KeywordBuffer::SaveToFile(const std::string &path) const {
    WriteTextLines(path, Entries());
}

void KeywordBuffer::CollectRows(const std::vector<std::string> &rows) {
    // The rows must not be the vector that Entries returned, since that is the one emptied here.
    Clear();
    SetSorted();
    for (const auto &row : rows)
        if (row.size() >= kMinKeywordLength)
            Add(row);
}

const std::vector<std::string> &KeywordBuffer::Entries() const {
    Settle();
    return entries_;
}

std::vector<std::string> KeywordBuffer::Rows() const {
    const auto &entries = Entries();
    std::vector<std::string> rows;
    rows.reserve(entries.size() + 1);
    rows.insert(rows.end(), entries.begin(), entries.end());
    rows.emplace_back();
    return rows;
}

void KeywordBuffer::Settle() const {
    if (!sorted_ || settled_ == entries_.size())
        return;
    const auto less = [this](const std::string &a, const std::string &b) {
        return collator_.Compare(a, b) < 0;
    };
    const auto equal = [this](const std::string &a, const std::string &b) {
        return collator_.Compare(a, b) == 0;
    };
    // Every step is stable, so of entries that compare equal the one added
    // first comes first, and unique keeps exactly that one.
    const auto mid = entries_.begin() + static_cast<std::ptrdiff_t>(settled_);
    std::stable_sort(mid, entries_.end(), less);
    std::inplace_merge(entries_.begin(), mid, entries_.end(), less);
    // With A and C settled, adding B and then a gives A, a, B, C after the merge; a equals A and
    // goes, which leaves three entries, all settled.
    entries_.erase(std::unique(entries_.begin(), entries_.end(), equal), entries_.end());
    settled_ = entries_.size();
}

std::string WordToStore(std::string_view typed) {
    std::string word(typed.substr(0, kMaxKeywordLength));
    for (auto &ch : word)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return word;
}

std::optional<std::size_t> TypeAheadRow(const std::vector<std::string> &rows, char key) {
    if (key >= 'a' && key <= 'z')
        key = static_cast<char>(key - 'a' + 'A');
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A blank key thus finds the empty row that Rows puts last, unless an earlier row is empty
        // or starts with a blank.
        const char first = rows[i].empty() ? ' ' : rows[i].front();
        if (first == key)
            return i;
    }
    return std::nullopt;
}

} // namespace quillon
