// A unified diff of a text against the same text with lines changed where
// they stand: no line is added or removed, so line i is compared with line i
// and the hunks come out as the lines go by. What is held at a time is a few
// lines of context and the hunk being made; a hunk that grows large goes on
// in a temporary file, so however long the text, memory stays bounded.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace quillon {

// The name a diff header gives path under prefix ("a/", "b/"), as git
// writes it and GNU patch and git apply read it: quoted C-style when it holds
// a control character, '"' or '\\'; with a TAB after it when it holds a
// blank, so that patch reads the name to its end.
std::string DiffHeaderName(std::string_view prefix, std::string_view path);

// Bytes gathered in memory up to a limit, then in a temporary file.
class SpillBuffer {
  public:
    explicit SpillBuffer(std::size_t limit) : limit_(limit) {}
    ~SpillBuffer();
    SpillBuffer(const SpillBuffer &) = delete;
    SpillBuffer &operator=(const SpillBuffer &) = delete;

    void Append(std::string_view bytes);
    // Everything appended, in parts, to write; then empty again.
    void MoveTo(const std::function<void(std::string_view)> &write);
    void MoveTo(SpillBuffer &other);
    bool Empty() const { return held_.empty() && !spilled_; }

  private:
    std::size_t limit_;
    std::string held_;
    std::FILE *file_ = nullptr; // the temporary file, once held_ passed limit_
    bool spilled_ = false;      // file_ holds bytes
};

// One hunk as it closes: its lines (counted from 1) and the changed ones
// among them.
struct DiffHunk {
    std::uint64_t start = 0;        // the first line shown, context included
    std::uint64_t count = 0;        // the lines shown, the same on both sides
    std::uint64_t firstChanged = 0; // the first and the last changed line
    std::uint64_t lastChanged = 0;
    std::uint64_t changed = 0; // how many lines of it change
};

class LineDiff {
  public:
    using Write = std::function<void(std::string_view)>;
    using HunkDone = std::function<void(const DiffHunk &)>;

    // write takes the diff's bytes ("--- a/NAME", "+++ b/NAME" before the
    // first hunk, each hunk as it closes); none at all when nothing changes.
    // An empty write makes no text: only the hunks are told to done.
    // oldName and newName go into the headers as they are.
    LineDiff(std::string oldName, std::string newName, Write write, HunkDone done = {},
             unsigned context = 3, std::size_t memoryLimit = 4 * 1024 * 1024);

    // The next line: before as it stands, after as it becomes, end its line
    // break ("\r\n", "\n" or "\r"; empty for a last line without one). The
    // break stays with both sides of a changed line.
    void Add(std::string_view before, std::string_view after, std::string_view end);
    // After the last line: the open hunk closes.
    void Finish();

    std::uint64_t Hunks() const { return hunks_; }

  private:
    // One line of the diff: the mark, the text, its break, and the note diff
    // adds to a last line without one.
    void AppendLine(SpillBuffer &to, char mark, std::string_view text, std::string_view end);
    std::string ContextLine(std::string_view text, std::string_view end);
    void EndRun();
    void CloseHunk(std::size_t trailing);

    std::string oldName_, newName_;
    Write write_;
    HunkDone done_;
    unsigned context_;
    std::uint64_t line_ = 0;
    std::uint64_t hunks_ = 0;
    // Unchanged lines ahead of any hunk (at most context_), or since the last
    // change of the open one (at most 2 * context_), each as its diff line.
    std::deque<std::string> unchanged_;
    bool open_ = false;
    DiffHunk hunk_;
    SpillBuffer body_;  // the open hunk's lines so far
    SpillBuffer minus_; // the run of changed lines going on: as they were
    SpillBuffer plus_;  // and as they become
};

} // namespace quillon
