// The site's cross-reference: what one scan of a task finds on its lines for
// the index (line count, first remark) and for xref.html (labels, and the
// indexed names such as VR(10), IN(4) and OP(8)).
//
// Labels: a line's first word followed by a colon defines one
// (LabelDefinedBy); the word after GOTO, GOSUB or CALL uses one, as the
// listing's links find it.
//
// Indexed names: NAME(N, ...) where NAME is one of the names asked for (the
// file XREF.TXT beside the program, or --xref-names) and N, the first
// argument, is a decimal integer literal, blanks allowed around it. Any other
// first argument (VR(A), VR(2*3)) is not indexed. A use is
//   set   when NAME(N) is the target of an assignment: it is the first thing
//         of a statement (at the line's start after blanks and after a label
//         definition, or after THEN or ELSE) and an "=" follows its closing
//         bracket, as in VR(10)=0 or IF X THEN VR(10) = 1;
//         or when NAME is used as a statement with two or more arguments,
//         as in OP(8,ON) and OP(8,OFF);
//   read  otherwise: IF IN(4)=ON, PRINT VR(10), the right side of
//         VR(10)=VR(10)+1 (whose left side is a set).
// Strings ("...") and the remark (from the first apostrophe on) are passed
// over. Letter case does not count; names are shown in capitals. Every line
// is scanned once, in time linear in its length.
#pragma once

#include "core/page/ListingMarks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillon {

class TextLineReader;

// The names the cross-reference indexes, in capitals, each once.
class XrefNames {
  public:
    XrefNames() = default;
    // Names as given (a comma-separated list, or the lines of a file): blanks
    // around each are dropped, empty ones skipped. Returns the first entry
    // that is no name (a letter, then letters, digits and underscores), or
    // nothing when all are names.
    std::optional<std::string> Assign(const std::vector<std::string> &entries);
    // VR, IN and OP.
    static XrefNames Defaults();
    // Splits "VR,TABLE" at its commas.
    static std::vector<std::string> SplitList(std::string_view list);

    bool Contains(std::string_view word) const;
    const std::vector<std::string> &Names() const { return names_; }

  private:
    std::vector<std::string> names_; // folded
    std::uint64_t lengths_ = 0;      // bit n: a name of n bytes (63: or more)
};

// The names of XREF.TXT, from where it is read (XrefNamesFile in
// DataFiles.h), or VR, IN and OP when there is none. Throws FileOpenError
// when it cannot be read, and QuillonError "FILE: 'X' is not a name" for an
// entry that is no name.
XrefNames LoadXrefNames(const std::string &exeFolder);

enum class XrefKind : unsigned char { Defined, Used, Set, Read };

// One find on a line: a label defined or used (index empty), or an indexed
// name set or read (name folded, index its digits without leading zeros).
struct XrefFind {
    std::string name;
    std::string index;
    XrefKind kind;
    bool operator==(const XrefFind &) const = default;
};

// Appends what line holds to finds, in the order it stands. A line that
// cannot hold a find (no GOTO, GOSUB or CALL, no name before a bracket) is
// passed over unwalked; everyLine walks it all the same, to show that this
// loses nothing.
void ScanXrefLine(std::string_view line, const XrefNames &names, std::vector<XrefFind> &finds,
                  bool everyLine = false);

// The text after the first apostrophe of line, blanks around it dropped, or
// nothing when the line has no apostrophe.
std::optional<std::string_view> RemarkOf(std::string_view line);

// What one read of a task finds: its bytes' hash, lines, first remark,
// labels and cross-reference marks.
struct TaskScan {
    std::uint64_t hash = 0;
    std::uint64_t lines = 0;
    std::string firstRemark; // the first non-empty remark
    LabelTable labels;
    std::optional<std::uint64_t> nulOffset;

    struct Key {
        std::string name;
        std::string index;
    };
    struct Mark {
        std::uint32_t key;
        XrefKind kind;
        std::uint64_t line;
    };
    std::vector<Key> keys;
    std::vector<Mark> marks; // in line order
};

// Reads every line of reader (to its end or a NUL byte) into scan. Throws
// FileOpenError when the task cannot be read.
void ScanTaskText(TextLineReader &reader, const XrefNames &names, TaskScan &scan);

// Only the hash of the bytes the reader yields (to its end or a NUL byte).
std::uint64_t HashTaskText(TextLineReader &reader, std::optional<std::uint64_t> &nulOffset);

} // namespace quillon
