#include "convert/ConvertTasks.h"

#include "convert/ChunkedLines.h"
#include "core/page/LineMarkup.h"

#include "system/Errors.h"
#include "system/Paths.h"
#include "core/text/TextFile.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>
#include <unordered_map>

namespace quillon {

namespace {

// A message box of the desktop program becomes one line on standard error.
class MessageLines : public MessageSink {
  public:
    explicit MessageLines(std::ostream &err) : err_(err) {}
    void ShowMessage(const std::string &title, const std::string &text, MessageIcon) override {
        PrintMessage(err_, title + ": " + text);
    }

  private:
    std::ostream &err_;
};

// Standard output took a byte no more (a full disk, a reader gone): the run
// stops, and the program says why once it has closed standard output.
struct OutputFailed {};

// Lines to a stream, CR LF after each, bytes unchanged. A stream that fails
// stops the task at once, so a reader gone away costs no more work.
class StreamLineSink : public LineSink {
  public:
    explicit StreamLineSink(std::ostream &out) : out_(out) {}
    void AddLine(std::string_view line) override {
        out_.write(line.data(), static_cast<std::streamsize>(line.size()));
        out_.write("\r\n", 2);
        if (!out_)
            throw OutputFailed{};
    }
    void AddBlock(std::string_view lines) override {
        out_.write(lines.data(), static_cast<std::streamsize>(lines.size()));
        if (!out_)
            throw OutputFailed{};
    }
    void AddPart(std::string_view bytes) override { AddBlock(bytes); }

  private:
    std::ostream &out_;
};

bool IsStandardStream(const std::string &path) {
    return path == "-";
}

// How a task is named in a message: standard input by those words.
std::string Shown(const std::string &task) {
    return IsStandardStream(task) ? std::string("standard input") : task;
}

std::string NulText(const std::string &task, std::uint64_t offset) {
    return Shown(task) + ": holds a NUL byte at offset " + std::to_string(offset);
}

// Reads a task: a file, or standard input for "-".
std::unique_ptr<TextLineReader> OpenTask(const std::string &task) {
    if (IsStandardStream(task))
        return std::make_unique<TextLineReader>(stdin);
    return std::make_unique<TextLineReader>(task);
}

// What each task line becomes in each mode.
class Formatted : public LineTurn {
  public:
    explicit Formatted(const FormatSettings &settings) : settings_(settings) {}
    void Into(LineScratch &, std::string_view line, ByteBuffer &out) const override {
        FormatLineInto(out, line, settings_);
    }
    void To(LineScratch &scratch, std::string_view line, PieceSink &sink) const override {
        FormatLineTo(scratch.first, line, settings_, sink);
    }

  private:
    const FormatSettings &settings_;
};

class MarkedUp : public LineTurn {
  public:
    explicit MarkedUp(const KeywordList &keywords) : keywords_(keywords) {}
    void Into(LineScratch &, std::string_view line, ByteBuffer &out) const override {
        MarkupLineInto(out, line, keywords_);
    }
    void To(LineScratch &scratch, std::string_view line, PieceSink &sink) const override {
        MarkupLineTo(scratch.second, line, keywords_, sink);
    }

  private:
    const KeywordList &keywords_;
};

// Formatted, then marked up; a long line's formatted pieces are marked up as
// they are made.
class FormattedAndMarkedUp : public LineTurn {
  public:
    FormattedAndMarkedUp(const FormatSettings &settings, const KeywordList &keywords)
        : settings_(settings), keywords_(keywords) {}
    void Into(LineScratch &scratch, std::string_view line, ByteBuffer &out) const override {
        scratch.first.Clear();
        MarkupLineInto(out, FormatLineInto(scratch.first, line, settings_), keywords_);
    }
    void To(LineScratch &scratch, std::string_view line, PieceSink &sink) const override {
        scratch.second.Clear();
        LineMarking marking(scratch.second, keywords_, &sink);
        struct ToMarking : PieceSink {
            LineMarking &marking;
            explicit ToMarking(LineMarking &m) : marking(m) {}
            void Put(std::string_view piece) override { marking.Feed(piece); }
        } formatted(marking);
        FormatLineTo(scratch.first, line, settings_, formatted);
        marking.Finish();
    }

  private:
    const FormatSettings &settings_;
    const KeywordList &keywords_;
};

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

// Where a task's result goes: standard output, or a file written atomically.
class Output {
  public:
    Output(const std::string &path, std::ostream &out, bool sync) {
        if (IsStandardStream(path))
            sink_ = std::make_unique<StreamLineSink>(out);
        else
            sink_ = std::make_unique<AtomicTextWriter>(path, sync);
    }
    LineSink &Sink() { return *sink_; }
    void Finish() {
        if (auto *writer = dynamic_cast<AtomicTextWriter *>(sink_.get()))
            writer->Commit();
    }

  private:
    std::unique_ptr<LineSink> sink_;
};

// What formatting would do to a task: change a line, and where a NUL byte
// cuts its text. The whole task is read, since a NUL may stand anywhere.
struct FormatScan {
    bool changed = false;
    std::optional<std::uint64_t> nulOffset;
};

FormatScan ScanTask(const std::string &task, const FormatSettings &settings) {
    auto reader = OpenTask(task);
    std::string_view line;
    ByteBuffer scratch;
    FormatScan scan;
    while (reader->Next(line)) {
        if (scan.changed)
            continue;
        SameAs same(line);
        FormatLineTo(scratch, line, settings, same);
        scan.changed = !same.Same();
    }
    scan.nulOffset = reader->NulOffset();
    return scan;
}

struct TaskResult {
    bool failed = false;
    bool changed = false;      // --check: would change; -i: rewritten
    bool outputFailed = false; // standard output failed; the run stops
};

class TaskRunner {
  public:
    // threads: how many share out the lines of each task.
    TaskRunner(const ConvertOptions &options, const ConvertInputs &inputs, unsigned threads)
        : options_(options), inputs_(inputs), threads_(threads) {}

    TaskResult Run(const std::string &task, std::ostream &out, std::ostream &err) const {
        TaskResult result;
        MessageLines messages(err);
        try {
            switch (options_.mode) {
            case ConvertMode::Format:
                Format(task, out, err, result);
                break;
            case ConvertMode::Convert:
            case ConvertMode::Page:
                Listing(task, out, err, messages, result);
                break;
            case ConvertMode::Auto:
                Auto(task, out, err, messages, result);
                break;
            case ConvertMode::PrintSetup:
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

  private:
    std::string OutputPath(const std::string &fallback) const {
        return options_.output.empty() ? fallback : options_.output;
    }

    // The name the page gives the task: its path, whose file-name part is the
    // title, heading and download link; for standard input, --name.
    std::string PageName(const std::string &task) const {
        return IsStandardStream(task) ? options_.name : task;
    }

    // The text ends at a NUL byte; the page or text made of it says so once.
    static void WarnOfNul(const TextLineReader &reader, const std::string &task,
                          std::ostream &err) {
        if (const auto offset = reader.NulOffset())
            PrintMessage(err, NulText(task, *offset) + "; the text ends there");
    }

    void Format(const std::string &task, std::ostream &out, std::ostream &err,
                TaskResult &result) const {
        if (options_.check || options_.inPlace) {
            // Rewriting a task cut at a NUL byte would lose what follows it.
            const FormatScan scan = ScanTask(task, inputs_.format);
            if (scan.nulOffset) {
                PrintMessage(err, NulText(task, *scan.nulOffset) + "; not rewritten");
                result.failed = true;
                return;
            }
            result.changed = scan.changed;
            if (options_.check && result.changed)
                PrintMessage(err, task + " would change");
            if (options_.inPlace && result.changed) {
                auto reader = OpenTask(task);
                AtomicTextWriter writer(task, options_.sync);
                TurnLines(*reader, Formatted(inputs_.format), writer, threads_);
                if (const auto offset = reader->NulOffset()) {
                    // Written into meanwhile: the earlier text stays.
                    PrintMessage(err, NulText(task, *offset) + "; not rewritten");
                    result.failed = true;
                    result.changed = false;
                    return;
                }
                writer.Commit();
            }
            return;
        }
        auto reader = OpenTask(task);
        Output output(OutputPath("-"), out, options_.sync);
        TurnLines(*reader, Formatted(inputs_.format), output.Sink(), threads_);
        output.Finish();
        WarnOfNul(*reader, task, err);
    }

    // --convert and --page: the page of the task as it is, unformatted.
    void Listing(const std::string &task, std::ostream &out, std::ostream &err,
                 MessageLines &messages, TaskResult &result) const {
        const bool whole = options_.mode == ConvertMode::Page;
        if (whole && !PageSetupChosen(inputs_.page, messages)) {
            result.failed = true; // no page asked for is made
            return;
        }
        auto reader = OpenTask(task);
        Output output(OutputPath("-"), out, options_.sync);
        const PageMode mode = whole ? PageMode::WholePage : PageMode::Listing;
        const std::string name = PageName(task);
        BeginPage(mode, name, name, inputs_.page, messages, output.Sink());
        TurnLines(*reader, MarkedUp(inputs_.keywords), output.Sink(), threads_);
        EndPage(mode, name, inputs_.page, messages, output.Sink());
        output.Finish();
        WarnOfNul(*reader, task, err);
    }

    // Format, whole page, written beside the task with the extension .HTML.
    // Without a page setup the task fails after the desktop's message, and
    // nothing is written: an earlier page stays as it was.
    void Auto(const std::string &task, std::ostream &out, std::ostream &err, MessageLines &messages,
              TaskResult &result) const {
        const std::string target =
            OutputPath(IsStandardStream(task) ? std::string("-") : ChangeFileExt(task, ".HTML"));
        auto reader = OpenTask(task);
        if (!PageSetupChosen(inputs_.page, messages)) {
            result.failed = true;
            return;
        }
        Output output(target, out, options_.sync);
        const std::string name = PageName(task);
        BeginPage(PageMode::WholePage, name, name, inputs_.page, messages, output.Sink());
        TurnLines(*reader, FormattedAndMarkedUp(inputs_.format, inputs_.keywords), output.Sink(),
                  threads_);
        EndPage(PageMode::WholePage, name, inputs_.page, messages, output.Sink());
        output.Finish();
        WarnOfNul(*reader, task, err);
        if (!IsStandardStream(target) && !options_.quiet)
            out << ShownText(target) << '\n';
    }

    const ConvertOptions &options_;
    const ConvertInputs &inputs_;
    unsigned threads_;
};

bool HasTskExtension(const std::filesystem::path &path) {
    const std::string ext = PathText(path.extension());
    return ext.size() == 4 && FoldCase(ext) == ".TSK";
}

// The line that tells how far a run of several tasks has come.
class Progress {
  public:
    Progress(std::ostream &err, bool on, std::size_t total) : err_(err), on_(on), total_(total) {}
    bool On() const { return on_; }
    void Clear() {
        if (on_ && drawn_) {
            err_ << "\r\033[K";
            drawn_ = false;
        }
    }
    void Show(std::size_t done, const std::string &task) {
        if (!on_)
            return;
        err_ << "\r\033[K[" << done << '/' << total_ << "] " << ShownText(task) << std::flush;
        drawn_ = true;
    }

  private:
    std::ostream &err_;
    bool on_;
    std::size_t total_;
    bool drawn_ = false;
};

} // namespace

bool PrintsTasksToStandardOutput(const ConvertOptions &options) {
    switch (options.mode) {
    case ConvertMode::Format:
        if (options.inPlace || options.check)
            return false;
        [[fallthrough]];
    case ConvertMode::Convert:
    case ConvertMode::Page:
        return options.output.empty() || IsStandardStream(options.output);
    case ConvertMode::Auto:
        return IsStandardStream(options.output);
    case ConvertMode::PrintSetup:
        return false;
    }
    return false;
}

std::vector<TaskItem> ExpandTasks(const std::vector<std::string> &named) {
    std::vector<TaskItem> items;
    for (const auto &name : named) {
        if (IsStandardStream(name) || !IsFolder(name)) {
            items.push_back({name, {}});
            continue;
        }
        std::vector<std::string> found;
        std::error_code ec;
        std::filesystem::directory_iterator it(FileSystemPath(name), ec);
        for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
            if (!HasTskExtension(it->path()))
                continue;
            // A task whose kind cannot be told is taken, so that opening it
            // says what is wrong.
            std::error_code fileEc;
            if (it->is_regular_file(fileEc) || fileEc)
                found.push_back(PathText(it->path()));
        }
        if (ec)
            items.push_back({name, "Cannot open folder " + name + ": " + ec.message() + "."});
        std::sort(found.begin(), found.end());
        for (auto &task : found)
            items.push_back({std::move(task), {}});
    }
    return items;
}

std::optional<std::string> OutputOf(const ConvertOptions &options, const std::string &task) {
    if (options.mode == ConvertMode::PrintSetup || options.check)
        return std::nullopt;
    if (options.inPlace)
        return task;
    if (!options.output.empty())
        return IsStandardStream(options.output) ? std::nullopt
                                                : std::optional<std::string>(options.output);
    if (options.mode == ConvertMode::Auto && !IsStandardStream(task))
        return ChangeFileExt(task, ".HTML");
    return std::nullopt;
}

std::vector<std::optional<std::string>> RefusedOutputs(const ConvertOptions &options,
                                                       const std::vector<TaskItem> &items) {
    std::vector<std::optional<std::string>> refused(items.size());
    std::vector<std::string> inputs(items.size());            // the identity of each task read
    std::unordered_map<std::string, std::size_t> firstReader; // identity -> first task
    std::vector<std::optional<std::string>> outputs(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].failure.empty())
            continue;
        const std::string &task = items[i].path;
        if (!IsStandardStream(task)) {
            inputs[i] = FileIdentity(task);
            firstReader.emplace(inputs[i], i);
        }
        outputs[i] = OutputOf(options, task);
    }
    // An output that is a task of this run; rewriting in place is the one
    // case where the output is meant to be the task itself.
    std::map<std::string, std::vector<std::size_t>> writers;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!outputs[i])
            continue;
        const std::string output = FileIdentity(*outputs[i]);
        if (!options.inPlace) {
            if (output == inputs[i]) {
                refused[i] = items[i].path + ": would overwrite the task itself";
                continue;
            }
            const auto other = firstReader.find(output);
            if (other != firstReader.end()) {
                refused[i] = items[i].path + ": would overwrite " + items[other->second].path +
                             ", a task of this run";
                continue;
            }
        }
        writers[output].push_back(i);
    }
    // Two or more tasks, one file: none of them is converted.
    for (const auto &[identity, group] : writers) {
        if (group.size() < 2)
            continue;
        std::string names;
        for (std::size_t k = 0; k < group.size(); ++k) {
            if (k > 0)
                names += k + 1 == group.size() ? " and " : ", ";
            names += items[group[k]].path;
        }
        const std::string &file = *outputs[group.front()];
        refused[group.front()] =
            names + (group.size() == 2 ? " would both write " + file + "; neither is converted"
                                       : " would all write " + file + "; none is converted");
        for (std::size_t k = 1; k < group.size(); ++k)
            refused[group[k]] = std::string();
    }
    return refused;
}

int ConvertTasks(const ConvertOptions &given, const ConvertInputs &inputs, std::ostream &out,
                 std::ostream &err, bool progress) {
    const std::vector<TaskItem> items = ExpandTasks(given.tasks);
    if (items.empty()) {
        PrintMessage(err, "no task found in the folders given");
        return kExitFailed;
    }
    if ((given.inPlace || given.check) && !given.output.empty())
        return PrintUsageError(err, "-o goes with neither -i nor --check");
    if (given.inPlace && std::any_of(items.begin(), items.end(), [](const TaskItem &item) {
            return IsStandardStream(item.path);
        }))
        return PrintUsageError(err, "-i cannot rewrite standard input");
    if (!given.output.empty() && !IsStandardStream(given.output) && items.size() > 1)
        return PrintUsageError(err, "-o names one output file, but there are " +
                                        std::to_string(items.size()) + " tasks");
    // --format -o TASK is --format -i TASK: the task rewritten when it changes.
    ConvertOptions options = given;
    if (options.mode == ConvertMode::Format && !options.output.empty() &&
        !IsStandardStream(options.output) && items.size() == 1 && items[0].failure.empty() &&
        !IsStandardStream(items[0].path) &&
        FileIdentity(options.output) == FileIdentity(items[0].path)) {
        options.inPlace = true;
        options.output.clear();
    }
    const std::vector<std::optional<std::string>> refused = RefusedOutputs(options, items);

    // The threads go to the tasks, several at once, or share out the lines of
    // one task at a time: of a single task, and of tasks printed to standard
    // output without -j, so each page streams out as it is made instead of
    // waiting in memory for the pages before it.
    const std::size_t count = items.size();
    const unsigned threads = options.jobs > 0 ? static_cast<unsigned>(options.jobs)
                                              : std::max(1u, std::thread::hardware_concurrency());
    const bool oneAtATime =
        count == 1 || (options.jobs == 0 && PrintsTasksToStandardOutput(options));
    const std::size_t jobs = oneAtATime ? 1 : std::min<std::size_t>(threads, count);
    const TaskRunner runner(options, inputs, jobs == 1 ? threads : 1);
    Progress line(err, progress && !options.quiet && count > 1, count);

    // One item: a folder that failed, a task refused, or a task converted.
    auto runItem = [&](std::size_t i, std::ostream &itemOut, std::ostream &itemErr) {
        TaskResult result;
        if (!items[i].failure.empty() || refused[i]) {
            const std::string &text = items[i].failure.empty() ? *refused[i] : items[i].failure;
            if (!text.empty())
                PrintMessage(itemErr, text);
            result.failed = true;
            return result;
        }
        return runner.Run(items[i].path, itemOut, itemErr);
    };

    std::vector<TaskResult> results(count);
    bool outputFailed = false;
    if (jobs <= 1) {
        // One at a time: straight to the streams, nothing held back.
        for (std::size_t i = 0; i < count && !outputFailed; ++i) {
            if (!line.On()) {
                results[i] = runItem(i, out, err);
                out.flush(); // a reader gone away is seen before the next task begins
            } else {
                // The messages wait until the progress line is cleared; so do
                // the paths that --auto prints, which may share the terminal. A
                // page or formatted task goes to standard output as it is made.
                line.Show(i, items[i].path);
                std::ostringstream messages, printed;
                const bool streams = PrintsTasksToStandardOutput(options);
                results[i] = runItem(i, streams ? out : printed, messages);
                line.Clear();
                out << printed.str();
                out.flush();
                err << messages.str();
            }
            outputFailed = results[i].outputFailed || !out;
        }
    } else {
        // Several at a time: each task's output is held until the tasks
        // before it have printed theirs.
        struct Slot {
            std::ostringstream out, err;
            bool done = false;
        };
        std::vector<Slot> slots(count);
        std::mutex mutex;
        std::condition_variable finished;
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> workers;
        for (std::size_t w = 0; w < jobs; ++w) {
            workers.emplace_back([&] {
                for (std::size_t i = next++; i < count; i = next++) {
                    results[i] = runItem(i, slots[i].out, slots[i].err);
                    std::lock_guard lock(mutex);
                    slots[i].done = true;
                    finished.notify_all();
                }
            });
        }
        for (std::size_t i = 0; i < count; ++i) {
            {
                std::unique_lock lock(mutex);
                line.Show(i, items[i].path);
                finished.wait(lock, [&] { return slots[i].done; });
            }
            line.Clear();
            out << slots[i].out.str();
            err << slots[i].err.str();
            out.flush();
            slots[i].out = std::ostringstream();
            slots[i].err = std::ostringstream();
            if (!out) {
                // No task that has not begun begins now.
                outputFailed = true;
                next = count;
                break;
            }
        }
        for (auto &worker : workers)
            worker.join();
    }
    line.Clear();
    out.flush();
    if (outputFailed || !out)
        return kExitFailed; // the caller tells why when it closes standard output

    std::size_t failed = 0, changed = 0;
    for (const auto &r : results) {
        failed += r.failed ? 1 : 0;
        changed += r.changed ? 1 : 0;
    }
    if (!options.quiet && count > 1) {
        std::string summary = std::to_string(count) + " tasks";
        if (options.mode == ConvertMode::Format && options.check)
            summary += ", " + std::to_string(changed) + " would change";
        else if (options.mode == ConvertMode::Format && options.inPlace)
            summary += ", " + std::to_string(changed) + " rewritten";
        else
            summary += ", " + std::to_string(count - failed) + " converted";
        summary += ", " + std::to_string(failed) + " failed";
        PrintMessage(err, summary);
    }
    if (failed > 0)
        return kExitFailed;
    if (options.check && changed > 0)
        return kExitFailed;
    return kExitOk;
}

} // namespace quillon
