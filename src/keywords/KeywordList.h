// The words a listing sets in bold. Entries keep the file's order and text;
// a word is a keyword when some entry equals it without regard to letter case
// (ASCII letters and the letters of Windows-1252). Lookup costs the same for
// ten keywords as for ten thousand.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quillon {

// Upper-case form of one Windows-1252 byte (letters only; other bytes as they are).
unsigned char FoldCase(unsigned char c);
std::string FoldCase(std::string_view text);

class KeywordList {
public:
    KeywordList() = default;
    explicit KeywordList(std::vector<std::string> entries) { Assign(std::move(entries)); }

    void Assign(std::vector<std::string> entries);
    void Clear() { Assign({}); }

    // Reads a keyword file (one entry per line, the text file rules). Throws
    // FileOpenError; the list is then unchanged.
    void LoadFromFile(const std::string &path);

    bool Contains(std::string_view word) const;

    const std::vector<std::string> &Entries() const { return entries_; }
    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<std::string> entries_;
    std::unordered_set<std::string, Hash, std::equal_to<>> folded_;
    std::size_t longest_ = 0;
};

} // namespace quillon
