// What a listing may carry besides its text, all off unless asked for: an
// anchor L<n> on each line (n the task's own line number, from 1), a line
// number beside each line that is never part of copied text, and links from
// the word after GOTO, GOSUB and CALL to the line that defines that label, and
// from RUN NAME to another task's page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class TextLineReader;

// The label a line defines: its first word, when that word is a name (a letter,
// then letters, digits and underscores) followed at once by a colon, and the
// colon ends the word. Empty otherwise, so a name inside a string or a remark
// never defines one. Linear in the line's length.
std::string_view LabelDefinedBy(std::string_view line);

// The labels of one task. Labels match without regard to letter case, as
// keywords do; the first definition of a name is the one links go to.
class LabelTable {
  public:
    // Notes name as defined at line (from 1), unless it was defined before.
    void Add(std::string_view name, std::size_t line);
    // The line that defines name, or 0 when none does. Every link of a
    // listing asks: no folded copy is made, and the name is folded as it is
    // hashed and compared.
    std::size_t LineOf(std::string_view name) const;
    bool Empty() const { return count_ == 0; }
    std::size_t Size() const { return count_; }

  private:
    struct Slot {
        std::size_t offset = kFree; // of the folded name in names_
        std::size_t length = 0;
        std::size_t line = 0;
        std::uint32_t hash = 0;
    };
    static constexpr std::size_t kFree = static_cast<std::size_t>(-1);
    // The slot of name, or the free slot where it would go.
    std::size_t SlotOf(std::string_view name, std::uint32_t hash) const;

    std::string names_;       // the folded names, one after another
    std::vector<Slot> slots_; // open addressing; a power of two, at most half used
    std::size_t count_ = 0;
};

// The labels of every line the reader yields, which it reads to its end.
LabelTable CollectLabels(TextLineReader &reader);
LabelTable CollectLabels(const std::vector<std::string> &lines);

// Where RUN NAME leads: the address of the page of the task called NAME
// (letter case ignored), or empty when there is no such task.
class TaskLinks {
  public:
    virtual ~TaskLinks() = default;
    virtual std::string AddressOf(std::string_view name) const = 0;
};

// The marks one listing carries. With neither numbers nor anchors the
// listing is the plain one, byte for byte.
struct ListingMarks {
    bool numbers = false;               // a line number beside each line
    bool anchors = false;               // L<n> on each line, and the links below
    const LabelTable *labels = nullptr; // GOTO, GOSUB and CALL NAME links
    const TaskLinks *tasks = nullptr;   // RUN NAME links
    bool Any() const { return numbers || anchors; }
};

} // namespace quillon
