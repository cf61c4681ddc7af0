/*
 * Answers whether a word is among the entries, with letter case folded away. Assign rebuilds
 * everything from the entries: filters by length and first byte, a hash table of the folded texts,
 * and a second table that holds entries of up to seven bytes as single numbers. Contains asks the
 * filters first and then just one of the two tables. Both sides must fold, hash and probe alike,
 * or a stored entry is not found.
 */
#include "core/keywords/KeywordList.h"

#include "core/text/TextFile.h"

#include <array>

namespace quillon {

namespace {

constexpr unsigned char FoldByte(unsigned char c) {
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) // à..þ without ÷
        return static_cast<unsigned char>(c - 32);
    // The capitals of these four are not 32 below them: 0x9A less 32 would be 0x7A, the letter z.
    switch (c) {
    case 0x9A:
        return 0x8A; // š
    case 0x9C:
        return 0x8C; // œ
    case 0x9E:
        return 0x8E; // ž
    case 0xFF:
        return 0x9F; // ÿ
    default:
        return c;
    }
}

constexpr std::array<unsigned char, 256> kFold = [] {
    std::array<unsigned char, 256> table{};
    for (unsigned c = 0; c < 256; ++c)
        table[c] = FoldByte(static_cast<unsigned char>(c));
    return table;
}();

// Words up to this length are looked up by ShortKey.
constexpr std::size_t kShortWord = 7;

constexpr std::uint64_t LengthBit(std::size_t length) {
    // A shift by 64 or more is undefined, so lengths from 63 up share the last bit; longest_ still
    // turns away words that are too long.
    return std::uint64_t{1} << (length < 63 ? length : 63);
}

// FNV-1a over the folded bytes.
constexpr std::uint32_t kHashStart = 2166136261u;
constexpr std::uint32_t HashStep(std::uint32_t hash, unsigned char folded) {
    return (hash ^ folded) * 16777619u;
}

} // namespace

unsigned char FoldCase(unsigned char c) {
    return kFold[c];
}

std::string FoldCase(std::string_view text) {
    std::string result(text);
    for (auto &ch : result)
        ch = static_cast<char>(kFold[static_cast<unsigned char>(ch)]);
    return result;
}

void KeywordList::Insert(std::string_view folded, std::uint32_t hash) {
    // The mask wraps the probe: in a table of 16, slot 15 is followed by slot 0. The loop is sure
    // to end because Assign leaves free slots. The folded text must not be empty, as length 0
    // marks a free slot.
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
        Slot &slot = slots_[i];
        if (slot.length == 0) {
            slot.hash = hash;
            slot.offset = static_cast<std::uint32_t>(text_.size());
            slot.length = static_cast<std::uint32_t>(folded.size());
            text_.append(folded);
            return;
        }
        if (slot.hash == hash && std::string_view(text_).substr(slot.offset, slot.length) == folded)
            return; // already there
    }
}

std::uint64_t KeywordList::ShortKey(const unsigned char *bytes, std::size_t n) {
    // The length in the top byte: no key is 0, and a NUL byte counts.
    std::uint64_t key = std::uint64_t{n} << 56;
    // Seven bytes fill the 56 bits below the length, so n must not exceed 7. The word "if" gives
    // 0x0200000000004649: length 2, then F and I.
    for (std::size_t i = 0; i < n; ++i)
        key |= std::uint64_t{kFold[bytes[i]]} << (8 * i);
    return key;
}

void KeywordList::InsertShort(std::uint64_t key) {
    const std::size_t mask = shorts_.size() - 1;
    for (std::size_t i = ShortSlot(key);; i = (i + 1) & mask) {
        if (shorts_[i] == key)
            return;
        if (shorts_[i] == 0) {
            shorts_[i] = key;
            return;
        }
    }
}

void KeywordList::Assign(std::vector<std::string> entries) {
    entries_ = std::move(entries);
    text_.clear();
    longest_ = 0;
    lengths_ = 0;
    for (auto &bits : firsts_)
        bits = 0;
    std::size_t size = 16;
    // The size stays a power of two so that size - 1 can serve as a mask: 100 entries ask for 200
    // slots and get 256.
    while (size < entries_.size() * 2)
        size *= 2;
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    unsigned bits = 4;
    while ((std::size_t{1} << bits) < entries_.size() * 2)
        ++bits;
    shorts_.assign(std::size_t{1} << bits, 0);
    // ShortSlot takes the top bits of its product as the index: for 256 places bits is 8 and the
    // shift 56.
    shortShift_ = 64 - bits;
    std::string folded;
    for (const auto &entry : entries_) {
        // An empty entry can never equal a word.
        if (entry.empty())
            continue;
        folded = FoldCase(entry);
        std::uint32_t hash = kHashStart;
        for (const char c : folded)
            hash = HashStep(hash, static_cast<unsigned char>(c));
        Insert(folded, hash);
        if (folded.size() <= kShortWord)
            InsertShort(
                ShortKey(reinterpret_cast<const unsigned char *>(folded.data()), folded.size()));
        if (entry.size() > longest_)
            longest_ = entry.size();
        lengths_ |= LengthBit(entry.size());
        const auto first = static_cast<unsigned char>(folded[0]);
        // The upper two bits of the byte choose the word, the lower six the bit: I, byte 73, sets
        // bit 9 of firsts_[1].
        firsts_[first >> 6] |= std::uint64_t{1} << (first & 63);
    }
}

void KeywordList::LoadFromFile(const std::string &path) {
    Assign(ReadTextLines(path));
}

bool KeywordList::Contains(std::string_view word) const {
    const std::size_t n = word.size();
    // A list that was never assigned has longest_ 0 and leaves here, before its empty tables are
    // touched.
    if (n == 0 || n > longest_ || !(lengths_ & LengthBit(n)))
        return false;
    const auto *bytes = reinterpret_cast<const unsigned char *>(word.data());
    const unsigned char first = kFold[bytes[0]];
    if (!(firsts_[first >> 6] & (std::uint64_t{1} << (first & 63))))
        return false;
    if (n <= kShortWord) {
        const std::uint64_t key = ShortKey(bytes, n);
        const std::size_t mask = shorts_.size() - 1;
        for (std::size_t i = ShortSlot(key);; i = (i + 1) & mask) {
            if (shorts_[i] == key)
                return true;
            // Entries are not removed singly, so a free place on the probe path proves that the
            // key was not inserted.
            if (shorts_[i] == 0)
                return false;
        }
    }
    std::uint32_t hash = kHashStart;
    for (std::size_t i = 0; i < n; ++i)
        hash = HashStep(hash, kFold[bytes[i]]);
    // The stored entries are folded already; the word is folded as it is compared.
    const auto *text = reinterpret_cast<const unsigned char *>(text_.data());
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
        const Slot &slot = slots_[i];
        if (slot.length == 0)
            return false;
        // Equal lengths keep entry[k] within the stored entry. The bytes must still be compared,
        // since different words can share a hash.
        if (slot.hash == hash && slot.length == n) {
            const unsigned char *entry = text + slot.offset;
            std::size_t k = 0;
            while (k < n && kFold[bytes[k]] == entry[k])
                ++k;
            if (k == n)
                return true;
        }
    }
}

} // namespace quillon
