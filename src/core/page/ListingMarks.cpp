/*
 * Finds the labels a task defines and keeps them in a hash table that answers, letter case
 * ignored, on which line a name is defined. Both CollectLabels overloads count lines from 1, let
 * LabelDefinedBy pick out the name and pass it to LabelTable::Add; LineOf then asks the filled
 * table. Add and LineOf both search through SlotOf, so a name is folded, hashed and compared in
 * the same way when it is stored and when it is looked up.
 */
#include "core/page/ListingMarks.h"

#include "core/keywords/KeywordList.h"
#include "core/text/TextFile.h"

#include <algorithm>

namespace quillon {

namespace {

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsNameByte(char c) {
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

// The result is a view into line and lives no longer than line's bytes do; LabelTable::Add copies
// them, so a reader may reuse its buffer.
std::string_view LabelDefinedBy(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    const std::size_t start = i;
    if (i == line.size() || !IsLetter(line[i]))
        return {};
    while (i < line.size() && IsNameByte(line[i]))
        ++i;
    if (i == line.size() || line[i] != ':')
        return {};
    // "pick:" ends the word; "a:b" is no label.
    const std::size_t after = i + 1;
    // An apostrophe may follow directly, so "pick:'note" defines "pick", as does "pick:" at the
    // end of the line.
    if (after < line.size() && line[after] != ' ' && line[after] != '\t' && line[after] != '\'')
        return {};
    return line.substr(start, i - start);
}

namespace {

// A byte as FoldCase folds it; the ASCII letters without a call.
inline unsigned char Folded(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
        return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 32) : byte;
    return FoldCase(byte);
}

// FNV-1a over the folded bytes.
std::uint32_t FoldedHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ Folded(c)) * 16777619u;
    return hash;
}

} // namespace

// Probes slot after slot from the hash. The mask needs a power of two, and the loop ends only
// because some slot is free, so it must not be called while slots_ is empty.
std::size_t LabelTable::SlotOf(std::string_view name, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &slot = slots_[i];
        if (slot.offset == kFree)
            return i;
        if (slot.hash != hash || slot.length != name.size())
            continue;
        const char *folded = names_.data() + slot.offset;
        std::size_t k = 0;
        while (k < name.size() && Folded(name[k]) == static_cast<unsigned char>(folded[k]))
            ++k;
        if (k == name.size())
            return i;
    }
}

void LabelTable::Add(std::string_view name, std::size_t line) {
    // Grows before the search, so the table stays at most half used: 16 slots take eight names,
    // and the next Add finds 2 * 9 > 16 and doubles to 32.
    if (2 * (count_ + 1) > slots_.size()) {
        std::vector<Slot> old(std::max<std::size_t>(16, slots_.size() * 2));
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        // The stored hashes place the old entries anew; their names all differ, so no bytes are
        // compared.
        for (const Slot &slot : old)
            if (slot.offset != kFree)
                for (std::size_t i = slot.hash & mask;; i = (i + 1) & mask)
                    if (slots_[i].offset == kFree) {
                        slots_[i] = slot;
                        break;
                    }
    }
    const std::uint32_t hash = FoldedHash(name);
    Slot &slot = slots_[SlotOf(name, hash)];
    if (slot.offset != kFree)
        return; // the first definition holds
    // An offset, not a pointer, because names_ may move as it grows.
    slot.offset = names_.size();
    slot.length = name.size();
    slot.line = line;
    slot.hash = hash;
    for (const char c : name)
        names_.push_back(static_cast<char>(Folded(c)));
    ++count_;
}

std::size_t LabelTable::LineOf(std::string_view name) const {
    if (count_ == 0)
        return 0;
    const Slot &slot = slots_[SlotOf(name, FoldedHash(name))];
    return slot.offset == kFree ? 0 : slot.line;
}

LabelTable CollectLabels(TextLineReader &reader) {
    LabelTable labels;
    std::string_view line;
    std::size_t number = 0;
    while (reader.Next(line)) {
        ++number;
        if (const auto name = LabelDefinedBy(line); !name.empty())
            labels.Add(name, number);
    }
    return labels;
}

LabelTable CollectLabels(const std::vector<std::string> &lines) {
    LabelTable labels;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (const auto name = LabelDefinedBy(lines[i]); !name.empty())
            labels.Add(name, i + 1);
    return labels;
}

} // namespace quillon
