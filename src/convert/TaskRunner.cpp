#include "convert/TaskRunner.h"

#include "convert/Annotations.h"
#include "convert/Output.h"
#include "core/page/Automatic.h"
#include "core/page/LineTurns.h"
#include "core/text/ByteRuns.h"
#include "core/text/ChunkedLines.h"
#include "core/text/LineDiff.h"
#include "core/text/TextFile.h"
#include "system/Errors.h"
#include "system/Paths.h"
#include "system/System.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>

namespace quillon {

namespace {

// How a task is named in a message: standard input by those words.
std::string Shown(const std::string &task) {
    return IsStandardStream(task) ? std::string("standard input") : task;
}

std::string NulAt(std::uint64_t offset) {
    return "holds a NUL byte at offset " + std::to_string(offset);
}

std::string NulText(const std::string &task, std::uint64_t offset) {
    return Shown(task) + ": " + NulAt(offset);
}

// Reads a task: a file, or standard input for "-".
std::unique_ptr<TextLineReader> OpenTask(const std::string &task) {
    if (IsStandardStream(task))
        return std::make_unique<TextLineReader>(stdin);
    return std::make_unique<TextLineReader>(task);
}

// The text ends at a NUL byte; the page or text made of it says so once.
void WarnOfNul(const TextLineReader &reader, const std::string &task, std::ostream &err) {
    if (const auto offset = reader.NulOffset())
        PrintMessage(err, NulText(task, *offset) + "; the text ends there");
}

// Tells whether the pieces of a formatted line, joined, are the line itself.
class SameAs : public PieceSink {
  public:
    explicit SameAs(std::string_view line) : rest_(line) {}
    void Put(std::string_view piece) override {
        if (same_ && rest_.starts_with(piece))
            rest_.remove_prefix(piece.size());
        else
            same_ = false;
    }
    bool Same() const { return same_ && rest_.empty(); }

  private:
    std::string_view rest_;
    bool same_ = true;
};

// What formatting would do to a task: change a line, and where a NUL byte
// cuts its text. The whole task is read, since a NUL may stand anywhere.
struct FormatScan {
    bool changed = false;
    std::optional<std::uint64_t> nulOffset;
};

// Read a block of whole lines at a time: a line of any length stands once in
// memory that grows where it is (a line read alone is gathered in a string,
// which copies itself as it grows and for a moment holds the line twice).
constexpr std::size_t kScanBlock = 64 * 1024;

FormatScan ScanTask(TextLineReader &reader, const FormatSettings &settings) {
    TextBlock block;
    ByteBuffer scratch;
    FormatScan scan;
    while (reader.NextBlock(block, kScanBlock)) {
        if (!scan.changed) {
            // The formatted line goes by in pieces, each compared and let go.
            runs::ForEachLine(block.View(), [&](std::string_view line) {
                SameAs same(line);
                FormatLineTo(scratch, line, settings, same);
                scan.changed = !same.Same();
                return !scan.changed;
            });
        }
        if (block.Size() > 2 * kScanBlock)
            block.Release(2 * kScanBlock); // a long line's memory goes back
    }
    scan.nulOffset = reader.NulOffset();
    return scan;
}

// A reader of the task that TaskLock holds, closed with it.
class LockedReader {
  public:
    explicit LockedReader(const TaskLock &lock) : file_(lock.OpenForReading()), reader_(file_) {}
    ~LockedReader() { std::fclose(file_); }
    LockedReader(const LockedReader &) = delete;
    LockedReader &operator=(const LockedReader &) = delete;
    TextLineReader &Reader() { return reader_; }

  private:
    std::FILE *file_;
    TextLineReader reader_;
};

// A task read for a listing with links: its labels are gathered before its
// lines are marked up, so a GOTO may lead forward. A file is read twice;
// what can be read only once (standard input, a pipe) is held whole.
struct LinkedTask {
    std::unique_ptr<std::string> held;
    LabelTable labels;
    std::unique_ptr<TextLineReader> reader;
};

LinkedTask OpenLinkedTask(const std::string &task, bool links) {
    LinkedTask linked;
    if (!links) {
        linked.reader = OpenTask(task);
        return linked;
    }
    if (!IsStandardStream(task) && KindAt(task) == FileKind::Regular) {
        TextLineReader first(task);
        linked.labels = CollectLabels(first);
        linked.reader = OpenTask(task);
        return linked;
    }
    if (IsStandardStream(task)) {
        linked.held = std::make_unique<std::string>(ReadAllBytes(stdin, task));
    } else {
        std::string reason;
        std::FILE *file = OpenForReading(task, reason);
        if (!file)
            throw FileOpenError(task, reason);
        std::unique_ptr<std::FILE, int (*)(std::FILE *)> closer(file, &std::fclose);
        linked.held = std::make_unique<std::string>(ReadAllBytes(file, task));
    }
    TextLineReader first(*linked.held, task);
    linked.labels = CollectLabels(first);
    linked.reader = std::make_unique<TextLineReader>(*linked.held, task);
    return linked;
}

// The path a diff names a task by, after "a/" and "b/": the path as given,
// so that patch -p1 and git apply, run where the converter ran, find it. An
// absolute path loses its leading slashes: its diff applies from the root
// folder ("patch -d / -p1").
std::string DiffPath(const std::string &path) {
    const std::size_t start = path.find_first_not_of('/');
    return start == std::string::npos ? path : path.substr(start);
}

// The bytes of a task that can be read only once (standard input, a pipe),
// held so it can be read twice.
std::unique_ptr<std::string> HeldTask(const std::string &task) {
    if (IsStandardStream(task))
        return std::make_unique<std::string>(ReadAllBytes(stdin, task));
    std::string reason;
    std::FILE *file = OpenForReading(task, reason);
    if (!file)
        throw FileOpenError(task, reason);
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> closer(file, &std::fclose);
    return std::make_unique<std::string>(ReadAllBytes(file, task));
}

} // namespace

TaskResult TaskRunner::Run(const std::string &task, std::ostream &out, std::ostream &err) const {
    TaskResult result;
    MessageLines messages(err);
    try {
        switch (options_.mode) {
        case ConvertMode::Format:
            Format(task, out, err, result);
            break;
        case ConvertMode::Listing:
        case ConvertMode::Page:
            Listing(task, out, err, messages, result);
            break;
        case ConvertMode::Auto:
            Auto(task, out, err, messages, result);
            break;
        case ConvertMode::PrintSetup:
        case ConvertMode::PrintSyntax:
            break;
        }
    } catch (const OutputFailed &) {
        result.failed = result.outputFailed = true;
    } catch (const QuillonError &e) {
        PrintMessage(err, TextWithReason(e) + ".");
        result.failed = true;
    } catch (const std::exception &e) {
        // Nothing the desktop program would show; still only this task fails.
        PrintMessage(err, Shown(task) + ": " + e.what());
        result.failed = true;
    }
    return result;
}

std::string TaskRunner::OutputPath(const std::string &fallback) const {
    return options_.output.empty() ? fallback : options_.output;
}

std::string TaskRunner::PageName(const std::string &task) const {
    return IsStandardStream(task) ? options_.name : task;
}

void TaskRunner::Format(const std::string &task, std::ostream &out, std::ostream &err,
                        TaskResult &result) const {
    if (options_.inPlace) {
        Rewrite(task, err, result);
        return;
    }
    if (ShowsChanges(options_)) {
        ShowChanges(task, out, err, result);
        return;
    }
    if (options_.check) {
        auto reader = OpenTask(task);
        const FormatScan scan = ScanTask(*reader, inputs_.format);
        if (scan.nulOffset) {
            PrintMessage(err, NulText(task, *scan.nulOffset) + "; not rewritten");
            result.failed = true;
            return;
        }
        result.changed = scan.changed;
        if (result.changed)
            PrintMessage(err, task + " would change");
        return;
    }
    auto reader = OpenTask(task);
    Output output(OutputPath("-"), out, options_.sync);
    TurnLines(*reader, Formatted(inputs_.format), output.Open(), threads_);
    output.Finish();
    WarnOfNul(*reader, task, err);
}

// A file is read twice: once for a NUL byte, which stops the task before
// anything is printed, and for whether anything changes at all, then for the
// changes, line by line.
void TaskRunner::ShowChanges(const std::string &task, std::ostream &out, std::ostream &err,
                             TaskResult &result) const {
    std::unique_ptr<std::string> held;
    if (IsStandardStream(task) || KindAt(task) != FileKind::Regular)
        held = HeldTask(task);
    const auto open = [&] {
        return held ? std::make_unique<TextLineReader>(*held, task)
                    : std::make_unique<TextLineReader>(task);
    };
    FormatScan scan;
    {
        const auto reader = open();
        scan = ScanTask(*reader, inputs_.format);
    }
    if (scan.nulOffset) {
        PrintMessage(err, NulText(task, *scan.nulOffset) + "; not checked");
        result.failed = true;
        return;
    }
    result.changed = scan.changed;
    if (!scan.changed)
        return;
    if (options_.check)
        PrintMessage(err, task + " would change");

    const std::string path =
        IsStandardStream(task) ? (options_.name.empty() ? task : options_.name) : task;
    const auto put = [&out](std::string_view bytes) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw OutputFailed{};
    };
    LineDiff::Write write;
    if (options_.diff)
        write = put;
    LineDiff::HunkDone done;
    switch (AnnotationFormatNamed(options_.annotate)) {
    case AnnotationFormat::GitHub:
        done = [&](const DiffHunk &hunk) { put(GitHubAnnotation(path, hunk)); };
        break;
    case AnnotationFormat::GitLab:
        done = [&](const DiffHunk &hunk) { put(GitLabFinding(path, hunk)); };
        break;
    case AnnotationFormat::None:
        break;
    }
    LineDiff diff(DiffHeaderName("a/", DiffPath(path)), DiffHeaderName("b/", DiffPath(path)), write,
                  done);
    const auto reader = open();
    TextBlock block;
    ByteBuffer formatted;
    bool loneCr = false;
    while (reader->NextBlock(block, kScanBlock)) {
        const std::string_view text = block.View();
        std::size_t i = 0;
        while (i < text.size()) {
            const std::size_t end =
                i + runs::FindEither(text.data() + i, text.size() - i, '\r', '\n');
            std::string_view lineEnd;
            std::size_t next = end + 1;
            if (end == text.size()) {
                next = end;
            } else if (text[end] == '\n') {
                lineEnd = "\n";
            } else if (next < text.size() && text[next] == '\n') {
                lineEnd = "\r\n";
                ++next;
            } else {
                // patch reads no line in a text whose lines end in CR alone.
                lineEnd = "\n";
                if (!loneCr && options_.diff)
                    PrintMessage(err, Shown(task) +
                                          ": its lines end in a lone CR, which patch does not "
                                          "take for a line end; the diff shows them ending in LF");
                loneCr = true;
            }
            const std::string_view line = text.substr(i, end - i);
            formatted.Clear();
            diff.Add(line, FormatLineInto(formatted, line, inputs_.format), lineEnd);
            i = next;
        }
        if (block.Size() > 2 * kScanBlock)
            block.Release(2 * kScanBlock);
    }
    diff.Finish();
}

// The task is held (TaskLock) from its first read to the end of its
// rewrite, and both reads are of the file held: a second run on the same
// file waits, then finds it formatted.
void TaskRunner::Rewrite(const std::string &task, std::ostream &err, TaskResult &result) const {
    const auto refuse = [&](const std::string &why) {
        PrintMessage(err, Shown(task) + ": " + why + "; not rewritten");
        result.failed = true;
        result.changed = false;
    };
    // A FIFO would hold the run until a writer came, and standard input
    // would be read away; nothing but a file can be put back.
    if (DescriptorNamed(task)) {
        refuse("not a regular file");
        return;
    }
    const TaskLock lock(task, [&] {
        PrintMessage(err, Shown(task) + ": another run is rewriting it; waiting");
        err.flush();
    });
    if (!lock.IsRegular()) {
        refuse("not a regular file");
        return;
    }
    // Rewriting a task cut at a NUL byte would lose what follows it.
    FormatScan scan;
    {
        LockedReader reader(lock);
        scan = ScanTask(reader.Reader(), inputs_.format);
    }
    if (scan.nulOffset) {
        refuse(NulAt(*scan.nulOffset));
        return;
    }
    result.changed = scan.changed;
    if (!scan.changed)
        return;
    auto reader = std::make_unique<LockedReader>(lock);
    AtomicTextWriter writer(task, options_.sync);
    TurnLines(reader->Reader(), Formatted(inputs_.format), writer, threads_);
    const auto offset = reader->Reader().NulOffset();
    reader.reset(); // read to its end; closed before the task is replaced
    if (offset) {
        // Written into meanwhile: the earlier text stays.
        refuse(NulAt(*offset));
        return;
    }
    if (!lock.Unchanged()) {
        refuse("changed while it was formatted");
        return;
    }
    writer.Commit();
}

void TaskRunner::Listing(const std::string &task, std::ostream &out, std::ostream &err,
                         MessageSink &messages, TaskResult &result) const {
    const bool whole = options_.mode == ConvertMode::Page;
    if (whole && !PageSetupChosen(inputs_.page, messages)) {
        result.failed = true; // no page asked for is made
        return;
    }
    LinkedTask linked = OpenLinkedTask(task, inputs_.page.lineLinks);
    auto &reader = linked.reader;
    Output output(OutputPath("-"), out, options_.sync);
    LineSink &sink = output.Open();
    const PageMode mode = whole ? PageMode::WholePage : PageMode::Listing;
    const std::string name = PageName(task);
    BeginPage(mode, name, name, inputs_.page, messages, sink);
    TurnLines(*reader, MarkedUp(inputs_.keywords, MarksOf(inputs_.page, &linked.labels)), sink,
              threads_);
    EndPage(mode, name, inputs_.page, messages, sink);
    output.Finish();
    WarnOfNul(*reader, task, err);
}

// Without a page setup the task fails after the desktop's message, and
// nothing is written: an earlier page stays as it was.
void TaskRunner::Auto(const std::string &task, std::ostream &out, std::ostream &err,
                      MessageSink &messages, TaskResult &result) const {
    const std::string target =
        OutputPath(IsStandardStream(task) ? std::string("-") : AutomaticPagePath(task));
    LinkedTask linked = OpenLinkedTask(task, inputs_.page.lineLinks);
    auto &reader = linked.reader;
    Output output(target, out, options_.sync);
    if (!RunAutomatic(*reader, PageName(task), inputs_.format, inputs_.page, inputs_.keywords,
                      messages, output, threads_, &linked.labels)) {
        result.failed = true;
        return;
    }
    WarnOfNul(*reader, task, err);
    if (!IsStandardStream(target) && !options_.quiet)
        out << ShownText(target) << '\n';
}

} // namespace quillon
