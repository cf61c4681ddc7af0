/*
 * Folds words to upper case byte by byte and looks them up in a hash set of folded entries. Assign
 * rebuilds that set together with the longest entry's length, and Contains relies on both: the
 * length turns away words that no entry can equal, and the set decides the rest.
 */
#include "keywords/KeywordList.h"

#include "platform/TextFile.h"

namespace quillon {

unsigned char FoldCase(unsigned char c) {
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 32);
    // These pairs also lie 32 apart, so 0xE9 becomes 0xC9; folding 0xF7 would turn a division sign
    // into a multiplication sign.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) // à..þ without ÷
        return static_cast<unsigned char>(c - 32);
    switch (c) {
    case 0x9A: return 0x8A; // š
    case 0x9C: return 0x8C; // œ
    case 0x9E: return 0x8E; // ž
    case 0xFF: return 0x9F; // ÿ
    default: return c;
    }
}

std::string FoldCase(std::string_view text) {
    std::string result(text);
    for (auto &ch : result)
        ch = static_cast<char>(FoldCase(static_cast<unsigned char>(ch)));
    return result;
}

void KeywordList::Assign(std::vector<std::string> entries) {
    entries_ = std::move(entries);
    folded_.clear();
    longest_ = 0;
    for (const auto &entry : entries_) {
        // An empty entry can never equal a word.
        if (entry.empty())
            continue;
        folded_.insert(FoldCase(entry));
        if (entry.size() > longest_)
            longest_ = entry.size();
    }
}

void KeywordList::LoadFromFile(const std::string &path) {
    Assign(ReadTextLines(path));
}

bool KeywordList::Contains(std::string_view word) const {
    // Folding keeps the length, so a word longer than the longest entry cannot match.
    if (word.empty() || word.size() > longest_)
        return false;
    // Words are short; fold into a small buffer without touching the heap.
    char small[64];
    std::string large;
    char *out = small;
    if (word.size() > sizeof small) {
        large.resize(word.size());
        out = large.data();
    }
    for (std::size_t i = 0; i < word.size(); ++i)
        out[i] = static_cast<char>(FoldCase(static_cast<unsigned char>(word[i])));
    return folded_.find(std::string_view(out, word.size())) != folded_.end();
}

} // namespace quillon
