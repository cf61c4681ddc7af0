#include "core/site/CrossReference.h"

#include "core/DataFiles.h"
#include "core/keywords/KeywordList.h"
#include "core/site/ContentHash.h"
#include "core/text/ByteRuns.h"
#include "core/text/TextFile.h"
#include "system/Errors.h"

#include <algorithm>
#include <array>
#include <bit>

namespace quillon {

namespace {

constexpr bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsNameByte(char c) {
    return IsLetter(c) || IsDigit(c) || c == '_';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsName(std::string_view text) {
    return !text.empty() && IsLetter(text.front()) &&
           std::all_of(text.begin(), text.end(), IsNameByte);
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Whether word, of any letter case, is upper, which is in capitals.
bool SameWord(std::string_view word, std::string_view upper) {
    if (word.size() != upper.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i])
            return false;
    }
    return true;
}

// The first four bytes of a word, letters in capitals, as one number: the
// words that lead are told apart by one compare. Other bytes of a word
// (digits, "_") never become letters this way.
constexpr std::uint32_t Packed(const char *s) {
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k)
        value = value << 8 | (static_cast<unsigned char>(s[k]) & 0xDFu);
    return value;
}
constexpr std::uint32_t kThen = Packed("THEN"), kElse = Packed("ELSE"), kGoto = Packed("GOTO"),
                        kCall = Packed("CALL"), kGosu = Packed("GOSU");

// What the scan does at a byte.
enum ByteClass : unsigned char { kOtherByte, kBlankByte, kQuoteByte, kLetterByte, kDigitByte };
constexpr std::array<unsigned char, 256> kClassOf = [] {
    std::array<unsigned char, 256> table{};
    for (unsigned c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        table[c] = IsLetter(ch)               ? kLetterByte
                   : IsDigit(ch) || ch == '_' ? kDigitByte
                   : ch == ' ' || ch == '\t'  ? kBlankByte
                   : ch == '"'                ? kQuoteByte
                                              : kOtherByte;
    }
    return table;
}();
inline unsigned char ClassOf(char c) {
    return kClassOf[static_cast<unsigned char>(c)];
}
inline bool InName(char c) {
    return ClassOf(c) >= kLetterByte;
}

// Bytes that neither start a word or string nor are blanks.
constexpr std::array<unsigned char, 256> kOther = [] {
    std::array<unsigned char, 256> table{};
    for (unsigned c = 0; c < 256; ++c)
        table[c] = !IsNameByte(static_cast<char>(c)) && c != ' ' && c != '\t' && c != '"';
    return table;
}();

std::size_t SkipBlanks(std::string_view s, std::size_t i) {
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return i;
}

constexpr std::size_t kBlockBytes = 256 * 1024;

} // namespace

std::optional<std::string> XrefNames::Assign(const std::vector<std::string> &entries) {
    std::vector<std::string> names;
    for (const auto &entry : entries) {
        const std::string_view name = Trimmed(entry);
        if (name.empty())
            continue;
        if (!IsName(name))
            return std::string(name);
        std::string folded = FoldCase(name);
        if (std::find(names.begin(), names.end(), folded) == names.end())
            names.push_back(std::move(folded));
    }
    names_ = std::move(names);
    lengths_ = 0;
    for (const auto &name : names_)
        lengths_ |= std::uint64_t{1} << std::min<std::size_t>(name.size(), 63);
    return std::nullopt;
}

XrefNames XrefNames::Defaults() {
    XrefNames names;
    names.Assign({"VR", "IN", "OP"});
    return names;
}

std::vector<std::string> XrefNames::SplitList(std::string_view list) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        entries.emplace_back(list.substr(start, comma - start));
        if (comma == std::string_view::npos)
            return entries;
        start = comma + 1;
    }
}

bool XrefNames::Contains(std::string_view word) const {
    if (!(lengths_ >> std::min<std::size_t>(word.size(), 63) & 1))
        return false;
    return std::any_of(names_.begin(), names_.end(),
                       [word](const std::string &name) { return SameWord(word, name); });
}

XrefNames LoadXrefNames(const std::string &exeFolder) {
    const std::string file = XrefNamesFile(exeFolder);
    if (!DataFileThere(file))
        return XrefNames::Defaults();
    XrefNames names;
    if (const auto bad = names.Assign(ReadTextLines(file)))
        throw QuillonError(file + ": '" + *bad + "' is not a name");
    return names;
}

std::optional<std::string_view> RemarkOf(std::string_view line) {
    const std::size_t apostrophe = line.find('\'');
    if (apostrophe == std::string_view::npos)
        return std::nullopt;
    return Trimmed(line.substr(apostrophe + 1));
}

namespace {

// Where the first "(", G or C (of either case) stands in s[0, n), or n.
std::size_t FindBracketOrGC(const char *s, std::size_t n) {
    std::size_t i = 0;
#ifdef __SSE2__
    const auto found = [](const char *at) {
        const runs::Bytes bytes = runs::Load(at);
        const runs::Bytes upper = _mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xDF)));
        return runs::Mask(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('(')),
                                       _mm_or_si128(_mm_cmpeq_epi8(upper, _mm_set1_epi8('G')),
                                                    _mm_cmpeq_epi8(upper, _mm_set1_epi8('C')))));
    };
    for (; i + 16 <= n; i += 16)
        if (const unsigned mask = found(s + i); mask != 0)
            return i + static_cast<std::size_t>(std::countr_zero(mask));
    if (i < n && n >= 16) {
        // The last sixteen bytes, of which the first were looked at.
        if (const unsigned mask = found(s + n - 16) >> (16 - (n - i)); mask != 0)
            return i + static_cast<std::size_t>(std::countr_zero(mask));
        return n;
    }
#endif
    for (; i < n; ++i) {
        const char upper = static_cast<char>(s[i] & 0xDF);
        if (s[i] == '(' || upper == 'G' || upper == 'C')
            return i;
    }
    return n;
}

// Whether the code part s from i on may hold a find: a word GOTO, GOSUB or
// CALL before a blank, or a word of the names before a bracket (blanks
// between). What has neither finds nothing, and is not walked: most lines.
bool MayHoldFind(std::string_view s, std::size_t i, const XrefNames &names) {
    const char *const p = s.data();
    const std::size_t n = s.size();
    for (std::size_t k = i;; ++k) {
        k += FindBracketOrGC(p + k, n - k);
        if (k >= n)
            return false;
        if (p[k] == '(') {
            std::size_t end = k;
            while (end > i && IsBlank(p[end - 1]))
                --end;
            std::size_t start = end;
            while (start > i && IsNameByte(p[start - 1]))
                --start;
            if (start < end && names.Contains(s.substr(start, end - start)))
                return true;
        } else if (k == i || !IsNameByte(p[k - 1])) {
            // A word starts with G or C.
            std::size_t end = k + 1;
            while (end < n && end - k <= 5 && IsNameByte(p[end]))
                ++end;
            if (end < n && p[end] == ' ' && (end - k == 4 || end - k == 5)) {
                const std::uint32_t packed = Packed(p + k);
                if (end - k == 4 ? packed == kGoto || packed == kCall
                                 : packed == kGosu && (p[k + 4] & 0xDF) == 'B')
                    return true;
            }
        }
    }
}

// Calls emit(name, index, kind) for what line holds, in the order it stands:
// name as it stands in the line (not folded), index the digits without
// leading zeros (empty for a label).
template <typename Emit>
void ScanLine(std::string_view line, const XrefNames &names, Emit &&emit, bool everyLine = false) {
    // The code part: the remark runs from the first apostrophe on.
    const std::string_view s = line.substr(0, runs::Find(line.data(), line.size(), '\''));
    const std::size_t n = s.size();
    std::size_t i = 0;
    bool statementStart = true;
    // A label is defined only where a colon stands.
    if (runs::Find(s.data(), n, ':') != n) {
        if (const std::string_view label = LabelDefinedBy(s); !label.empty()) {
            emit(label, std::string_view(), XrefKind::Defined);
            i = static_cast<std::size_t>(label.data() - s.data()) + label.size() + 1;
        }
    }
    if (!everyLine && !MayHoldFind(s, i, names))
        return;
    bool leadsToLabel = false; // the word before was GOTO, GOSUB or CALL, then blanks
    while (i < n) {
        const char c = s[i];
        const unsigned char kind = ClassOf(c);
        if (kind == kBlankByte) {
            // Only blanks (not tabs) stand between GOTO and its label, as for the links.
            if (c == '\t')
                leadsToLabel = false;
            ++i;
            continue;
        }
        if (kind == kQuoteByte) {
            const std::size_t close = s.find('"', i + 1);
            if (close == std::string_view::npos)
                return; // an unclosed string runs to the remark
            i = close + 1;
            statementStart = leadsToLabel = false;
            continue;
        }
        if (kind == kOtherByte) {
            // Operators, brackets and the like: passed over as a run.
            do
                ++i;
            while (i < n && kOther[static_cast<unsigned char>(s[i])]);
            statementStart = leadsToLabel = false;
            continue;
        }
        std::size_t end = i + 1;
        while (end < n && InName(s[end]))
            ++end;
        const std::string_view word = s.substr(i, end - i);
        const bool wordEnds = end == n || s[end] == ' ' || s[end] == '(';
        if (kind != kLetterByte) {
            // A number (or something starting like one) names nothing.
            statementStart = leadsToLabel = false;
        } else if (leadsToLabel) {
            if (wordEnds)
                emit(word, std::string_view(), XrefKind::Used);
            statementStart = leadsToLabel = false;
        } else if (word.size() == 4 &&
                   (Packed(word.data()) == kThen || Packed(word.data()) == kElse)) {
            statementStart = true;
        } else {
            if (names.Contains(word)) {
                // NAME ( digits ) or NAME ( digits , ...
                std::size_t k = SkipBlanks(s, end);
                if (k < n && s[k] == '(') {
                    k = SkipBlanks(s, k + 1);
                    const std::size_t digits = k;
                    while (k < n && IsDigit(s[k]))
                        ++k;
                    std::string_view number = s.substr(digits, k - digits);
                    k = SkipBlanks(s, k);
                    if (!number.empty() && k < n && (s[k] == ')' || s[k] == ',')) {
                        bool set = false;
                        if (statementStart) {
                            if (s[k] == ',') {
                                set = true; // a statement of two or more arguments
                            } else {
                                const std::size_t after = SkipBlanks(s, k + 1);
                                set = after < n && s[after] == '=';
                            }
                        }
                        while (number.size() > 1 && number.front() == '0')
                            number.remove_prefix(1);
                        emit(word, number, set ? XrefKind::Set : XrefKind::Read);
                    }
                }
            }
            statementStart = false;
            leadsToLabel = false;
            if (end < n && s[end] == ' ' && (word.size() == 4 || word.size() == 5)) {
                const std::uint32_t packed = Packed(word.data());
                leadsToLabel = word.size() == 4 ? packed == kGoto || packed == kCall
                                                : packed == kGosu && (word[4] & 0xDF) == 'B';
            }
        }
        i = end;
    }
}

// The keys of one task's finds, each a number from 0 in the order first
// met: an open table of the keys' numbers by hash, as every find of a task
// comes by here.
class KeyNumbers {
  public:
    explicit KeyNumbers(std::vector<TaskScan::Key> &keys) : keys_(keys) {}

    // The number of the key (folded name, index), added when new.
    std::uint32_t NumberOf(std::string_view folded, std::string_view index) {
        // FNV-1a over the name, a NUL and the index: a key is a few bytes.
        std::uint64_t hash = 14695981039346656037u;
        const auto add = [&hash](std::string_view bytes) {
            for (const char c : bytes)
                hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
        };
        add(folded);
        hash *= 1099511628211u;
        add(index);
        hash ^= hash >> 29;
        if (2 * (keys_.size() + 1) > slots_.size())
            Grow();
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const std::uint32_t slot = slots_[i];
            if (slot == 0) {
                const auto number = static_cast<std::uint32_t>(keys_.size());
                keys_.push_back({std::string(folded), std::string(index)});
                hashes_.push_back(hash);
                slots_[i] = number + 1;
                return number;
            }
            const TaskScan::Key &key = keys_[slot - 1];
            if (hashes_[slot - 1] == hash && key.name == folded && key.index == index)
                return slot - 1;
        }
    }

  private:
    void Grow() {
        const std::size_t size = slots_.empty() ? 64 : slots_.size() * 2;
        slots_.assign(size, 0);
        mask_ = size - 1;
        for (std::uint32_t number = 0; number < hashes_.size(); ++number)
            for (std::size_t i = hashes_[number] & mask_;; i = (i + 1) & mask_)
                if (slots_[i] == 0) {
                    slots_[i] = number + 1;
                    break;
                }
    }

    std::vector<TaskScan::Key> &keys_;
    std::vector<std::uint64_t> hashes_; // by key number
    std::vector<std::uint32_t> slots_;  // key number + 1, or 0 for none
    std::size_t mask_ = 0;
};

} // namespace

void ScanXrefLine(std::string_view line, const XrefNames &names, std::vector<XrefFind> &finds,
                  bool everyLine) {
    ScanLine(
        line, names,
        [&](std::string_view name, std::string_view index, XrefKind kind) {
            finds.push_back({FoldCase(name), std::string(index), kind});
        },
        everyLine);
}

namespace {
// The block a thread reads tasks into, kept from task to task (see
// ReadBuffer in TextFile.cpp); at most two blocks' worth stay.
thread_local TextBlock taskBlock;
} // namespace

void ScanTaskText(TextLineReader &reader, const XrefNames &names, TaskScan &scan) {
    ContentHash hash;
    TextBlock &block = taskBlock;
    KeyNumbers numbers(scan.keys);
    std::string folded;
    bool remarkFound = false;
    while (reader.NextBlock(block, kBlockBytes)) {
        hash.Add(block.View());
        runs::ForEachLine(block.View(), [&](std::string_view line) {
            ++scan.lines;
            if (!remarkFound) {
                if (const auto remark = RemarkOf(line); remark && !remark->empty()) {
                    scan.firstRemark.assign(*remark);
                    remarkFound = true;
                }
            }
            ScanLine(line, names,
                     [&](std::string_view name, std::string_view index, XrefKind kind) {
                         // A find's name is letters, digits and "_" alone.
                         folded.assign(name);
                         for (auto &c : folded)
                             if (c >= 'a')
                                 c = static_cast<char>(c - 32);
                         if (kind == XrefKind::Defined)
                             scan.labels.Add(folded, scan.lines);
                         scan.marks.push_back({numbers.NumberOf(folded, index), kind, scan.lines});
                     });
        });
        if (block.Size() > 2 * kBlockBytes)
            block.Release(2 * kBlockBytes); // a long line's memory goes back
    }
    scan.hash = hash.Value();
    scan.nulOffset = reader.NulOffset();
}

std::uint64_t HashTaskText(TextLineReader &reader, std::optional<std::uint64_t> &nulOffset) {
    ContentHash hash;
    TextBlock &block = taskBlock;
    while (reader.NextBlock(block, kBlockBytes)) {
        hash.Add(block.View());
        if (block.Size() > 2 * kBlockBytes)
            block.Release(2 * kBlockBytes);
    }
    nulOffset = reader.NulOffset();
    return hash.Value();
}

} // namespace quillon
