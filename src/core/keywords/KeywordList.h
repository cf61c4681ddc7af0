// The words a listing sets in bold. Entries keep the file's order and text;
// a word is a keyword when some entry equals it without regard to letter case
// (ASCII letters and the letters of Windows-1252). Lookup costs the same for
// ten keywords as for ten thousand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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
    // The length of the longest entry: no longer word is a keyword.
    std::size_t Longest() const { return longest_; }

  private:
    // The folded entries, each once, in one block of text, found through an
    // open-addressing table that is at most half full. A word is folded and
    // hashed in the same pass, and most words that are no keyword are turned
    // away by their length or their first letter before any hashing.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0; // 0: empty slot
    };
    void Insert(std::string_view folded, std::uint32_t hash);
    // Words of up to seven bytes, the most, are found by their folded bytes
    // and length read as one number: one multiplication and one compare.
    static std::uint64_t ShortKey(const unsigned char *bytes, std::size_t n);
    std::size_t ShortSlot(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shortShift_);
    }
    void InsertShort(std::uint64_t key);

    std::vector<std::string> entries_;
    std::string text_;
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t longest_ = 0;
    std::uint64_t lengths_ = 0;         // bit n: some entry has n bytes (bit 63: 63 or more)
    std::uint64_t firsts_[4] = {};      // bit b: some entry starts with folded byte b
    std::vector<std::uint64_t> shorts_; // open addressing, 0: empty; at most half full
    unsigned shortShift_ = 60;
};

} // namespace quillon
