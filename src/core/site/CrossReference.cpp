#include "core/site/CrossReference.h"

#include "core/DataFiles.h"
#include "core/keywords/KeywordList.h"
#include "core/site/ContentHash.h"
#include "core/text/ByteRuns.h"
#include "core/text/Spares.h"
#include "core/text/TextFile.h"
#include "system/Errors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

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

// Whether a find may start at s[k], a "(", G or C at or after i: a word
// GOTO, GOSUB or CALL before a blank starting there, or a word of the names
// (blanks between, not before i) ending before a bracket there.
bool CandidateHoldsFind(std::string_view s, std::size_t i, std::size_t k, const XrefNames &names) {
    const char *const p = s.data();
    const std::size_t n = s.size();
    if (p[k] == '(') {
        std::size_t end = k;
        while (end > i && IsBlank(p[end - 1]))
            --end;
        std::size_t start = end;
        while (start > i && IsNameByte(p[start - 1]))
            --start;
        return start < end && names.Contains(s.substr(start, end - start));
    }
    if (k != i && IsNameByte(p[k - 1]))
        return false; // inside a word
    // A word starts with G or C.
    std::size_t end = k + 1;
    while (end < n && end - k <= 5 && IsNameByte(p[end]))
        ++end;
    if (end < n && p[end] == ' ' && (end - k == 4 || end - k == 5)) {
        const std::uint32_t packed = Packed(p + k);
        return end - k == 4 ? packed == kGoto || packed == kCall
                            : packed == kGosu && (p[k + 4] & 0xDF) == 'B';
    }
    return false;
}

// Whether the code part s from i on may hold a find: a candidate that
// CandidateHoldsFind lets through. What has none finds nothing, and is not
// walked: most lines.
bool MayHoldFind(std::string_view s, std::size_t i, const XrefNames &names) {
    const char *const p = s.data();
    const std::size_t n = s.size();
    for (std::size_t k = i;; ++k) {
        k += FindBracketOrGC(p + k, n - k);
        if (k >= n)
            return false;
        if (CandidateHoldsFind(s, i, k, names))
            return true;
    }
}

// A line's code part s (the remark runs from the first apostrophe on) is
// scanned in two steps: its label, when a colon stands in it (LabelAndRest
// returns where the rest starts), and the walk of the rest (WalkCode), when
// a find may stand in it. Both call emit(name, index, kind) for each find in
// the order it stands: name as it stands in the line (not folded), index the
// digits without leading zeros (empty for a label).
template <typename Emit> std::size_t LabelAndRest(std::string_view s, bool colon, Emit &&emit) {
    if (!colon)
        return 0;
    const std::string_view label = LabelDefinedBy(s);
    if (label.empty())
        return 0;
    emit(label, std::string_view(), XrefKind::Defined);
    return static_cast<std::size_t>(label.data() - s.data()) + label.size() + 1;
}

template <typename Emit>
void WalkCode(std::string_view s, std::size_t i, const XrefNames &names, Emit &&emit) {
    const std::size_t n = s.size();
    bool statementStart = true;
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

// Scans one line; with everyLine, walks its code even when no find may
// stand in it.
template <typename Emit>
void ScanLine(std::string_view line, const XrefNames &names, Emit &&emit, bool everyLine = false) {
    const std::string_view s = line.substr(0, runs::Find(line.data(), line.size(), '\''));
    const std::size_t i = LabelAndRest(s, runs::Find(s.data(), s.size(), ':') != s.size(), emit);
    if (everyLine || MayHoldFind(s, i, names))
        WalkCode(s, i, names, emit);
}

// Where the bytes the scan stops at stand in a block of whole lines, a bit
// for each byte: the line breaks, the apostrophes, the colons, and the
// candidates of CandidateHoldsFind. Marked in one pass sixteen bytes at a
// time, the lines are then taken from the bits, with no walk per line to find
// where each ends, where its remark starts and whether a find may stand in it.
class BlockMarks {
  public:
    enum Kind { kBreak, kApostrophe, kColon, kCandidate, kKinds };

    void Mark(std::string_view block) {
        const char *const s = block.data();
        const std::size_t n = block.size();
        const std::size_t words = (n + 63) / 64;
        for (auto &bits : bits_)
            if (bits.size() < words)
                bits.resize(words);
        std::size_t w = 0;
#ifdef __SSE2__
        for (; (w + 1) * 64 <= n; ++w) {
            std::uint64_t found[kKinds] = {};
            for (unsigned part = 0; part < 4; ++part) {
                const runs::Bytes bytes = runs::Load(s + w * 64 + part * 16);
                const runs::Bytes upper =
                    _mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xDF)));
                const auto is = [&bytes](char c) {
                    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c));
                };
                const unsigned shift = part * 16;
                found[kBreak] |= std::uint64_t{runs::Mask(_mm_or_si128(is('\r'), is('\n')))}
                                 << shift;
                found[kApostrophe] |= std::uint64_t{runs::Mask(is('\''))} << shift;
                found[kColon] |= std::uint64_t{runs::Mask(is(':'))} << shift;
                found[kCandidate] |=
                    std::uint64_t{runs::Mask(_mm_or_si128(
                        is('('), _mm_or_si128(_mm_cmpeq_epi8(upper, _mm_set1_epi8('G')),
                                              _mm_cmpeq_epi8(upper, _mm_set1_epi8('C')))))}
                    << shift;
            }
            for (unsigned kind = 0; kind < kKinds; ++kind)
                bits_[kind][w] = found[kind];
        }
#endif
        for (; w < words; ++w) {
            std::uint64_t found[kKinds] = {};
            for (std::size_t k = w * 64; k < n && k < (w + 1) * 64; ++k) {
                const char c = s[k];
                const char upper = static_cast<char>(c & 0xDF);
                const std::uint64_t bit = std::uint64_t{1} << (k & 63);
                found[kBreak] |= c == '\r' || c == '\n' ? bit : 0;
                found[kApostrophe] |= c == '\'' ? bit : 0;
                found[kColon] |= c == ':' ? bit : 0;
                found[kCandidate] |= c == '(' || upper == 'G' || upper == 'C' ? bit : 0;
            }
            for (unsigned kind = 0; kind < kKinds; ++kind)
                bits_[kind][w] = found[kind];
        }
    }

    // The first byte of kind at or after from and before to, or to.
    std::size_t Next(Kind kind, std::size_t from, std::size_t to) const {
        if (from >= to)
            return to;
        const std::uint64_t *bits = bits_[kind].data();
        std::size_t w = from / 64;
        std::uint64_t word = bits[w] & (~std::uint64_t{0} << (from % 64));
        for (;;) {
            if (word != 0) {
                const std::size_t at = w * 64 + static_cast<std::size_t>(std::countr_zero(word));
                return at < to ? at : to;
            }
            if ((w + 1) * 64 >= to)
                return to;
            word = bits[++w];
        }
    }

  private:
    std::vector<std::uint64_t> bits_[kKinds];
};

// Blocks up to this size are marked; one a long line made larger is walked
// line by line, so its marks never cost memory in proportion to the line.
constexpr std::size_t kMarkedBlockBytes = 2 * kBlockBytes;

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
// The blocks tasks are read into, with their marks, kept from task to task
// (see ReadBuffers in TextFile.cpp); a block keeps at most two blocks' worth.
struct ScanBlock {
    TextBlock text;
    BlockMarks marks;
};
using ScanBlockSpares = Spares<std::unique_ptr<ScanBlock>, 8>;
ScanBlockSpares &SpareScanBlocks() {
    static ScanBlockSpares spares;
    return spares;
}

// A spare scan block for the time of one task.
class HeldScanBlock {
  public:
    HeldScanBlock()
        : block_(SpareScanBlocks().TakeOr([] { return std::make_unique<ScanBlock>(); })) {}
    ~HeldScanBlock() { SpareScanBlocks().Give(std::move(block_)); }
    HeldScanBlock(const HeldScanBlock &) = delete;
    HeldScanBlock &operator=(const HeldScanBlock &) = delete;
    ScanBlock *operator->() { return block_.get(); }

  private:
    std::unique_ptr<ScanBlock> block_;
};
} // namespace

void ScanTaskText(TextLineReader &reader, const XrefNames &names, TaskScan &scan) {
    ContentHash hash;
    HeldScanBlock held;
    TextBlock &block = held->text;
    BlockMarks &marks = held->marks;
    KeyNumbers numbers(scan.keys);
    std::string folded;
    bool remarkFound = false;
    const auto emit = [&](std::string_view name, std::string_view index, XrefKind kind) {
        // A find's name is letters, digits and "_" alone.
        folded.assign(name);
        for (auto &c : folded)
            if (c >= 'a')
                c = static_cast<char>(c - 32);
        if (kind == XrefKind::Defined)
            scan.labels.Add(folded, scan.lines);
        scan.marks.push_back({numbers.NumberOf(folded, index), kind, scan.lines});
    };
    const auto takeRemark = [&](std::string_view remark) {
        remark = Trimmed(remark);
        if (!remark.empty()) {
            scan.firstRemark.assign(remark);
            remarkFound = true;
        }
    };
    while (reader.NextBlock(block, kBlockBytes)) {
        const std::string_view text = block.View();
        hash.Add(text);
        if (text.size() > kMarkedBlockBytes) {
            runs::ForEachLine(text, [&](std::string_view line) {
                ++scan.lines;
                if (!remarkFound)
                    if (const auto remark = RemarkOf(line))
                        takeRemark(*remark);
                ScanLine(line, names, emit);
            });
            block.Release(2 * kBlockBytes); // a long line's memory goes back
            continue;
        }
        // The same lines and steps as ForEachLine and ScanLine, from the marks.
        marks.Mark(text);
        const std::size_t n = text.size();
        std::size_t i = 0;
        while (i < n) {
            const std::size_t end = marks.Next(BlockMarks::kBreak, i, n);
            const std::size_t codeEnd = marks.Next(BlockMarks::kApostrophe, i, end);
            ++scan.lines;
            if (!remarkFound && codeEnd < end)
                takeRemark(text.substr(codeEnd + 1, end - codeEnd - 1));
            const std::string_view code = text.substr(i, codeEnd - i);
            const std::size_t rest =
                LabelAndRest(code, marks.Next(BlockMarks::kColon, i, codeEnd) < codeEnd, emit);
            for (std::size_t k = marks.Next(BlockMarks::kCandidate, i + rest, codeEnd); k < codeEnd;
                 k = marks.Next(BlockMarks::kCandidate, k + 1, codeEnd))
                if (CandidateHoldsFind(code, rest, k - i, names)) {
                    WalkCode(code, rest, names, emit);
                    break;
                }
            if (end == n)
                break;
            i = end + 1;
            if (text[end] == '\r' && i < n && text[i] == '\n')
                ++i;
        }
    }
    scan.hash = hash.Value();
    scan.nulOffset = reader.NulOffset();
}

std::uint64_t HashTaskText(TextLineReader &reader, std::optional<std::uint64_t> &nulOffset) {
    ContentHash hash;
    HeldScanBlock held;
    TextBlock &block = held->text;
    while (reader.NextBlock(block, kBlockBytes)) {
        hash.Add(block.View());
        if (block.Size() > 2 * kBlockBytes)
            block.Release(2 * kBlockBytes);
    }
    nulOffset = reader.NulOffset();
    return hash.Value();
}

} // namespace quillon
