#include "app/ConvertTasks.h"

#include "app/ChunkedLines.h"
#include "main/LineMarkup.h"

#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

namespace quillon {

namespace {

constexpr const char *kProgram = "quillon-convert: ";

// A message box of the desktop program becomes one line on standard error.
class MessageLines : public MessageSink {
public:
    explicit MessageLines(std::ostream &err) : err_(err) {}
    void ShowMessage(const std::string &title, const std::string &text, MessageIcon) override {
        err_ << kProgram << title << ": " << text << '\n';
    }

private:
    std::ostream &err_;
};

// Lines to a stream, CR LF after each, bytes unchanged.
class StreamLineSink : public LineSink {
public:
    explicit StreamLineSink(std::ostream &out) : out_(out) {}
    void AddLine(std::string_view line) override {
        out_.write(line.data(), static_cast<std::streamsize>(line.size()));
        out_.write("\r\n", 2);
    }
    void AddBlock(std::string_view lines) override {
        out_.write(lines.data(), static_cast<std::streamsize>(lines.size()));
    }

private:
    std::ostream &out_;
};

bool IsStandardStream(const std::string &path) {
    return path == "-";
}

// Reads a task: a file, or standard input for "-".
std::unique_ptr<TextLineReader> OpenTask(const std::string &task) {
    if (IsStandardStream(task))
        return std::make_unique<TextLineReader>(stdin);
    return std::make_unique<TextLineReader>(task);
}

// What each task line becomes in each mode.
LineTurn Formatted(const FormatSettings &settings) {
    return [&settings](LineScratch &scratch, std::string_view line) {
        return FormatLineInto(scratch.first, line, settings);
    };
}

LineTurn MarkedUp(const KeywordList &keywords) {
    return [&keywords](LineScratch &scratch, std::string_view line) {
        return MarkupLineInto(scratch.second, line, keywords);
    };
}

LineTurn FormattedAndMarkedUp(const FormatSettings &settings, const KeywordList &keywords) {
    return [&settings, &keywords](LineScratch &scratch, std::string_view line) {
        return MarkupLineInto(scratch.second, FormatLineInto(scratch.first, line, settings),
                              keywords);
    };
}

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

// True when formatting would change a line of the task.
bool WouldChange(const std::string &task, const FormatSettings &settings) {
    auto reader = OpenTask(task);
    std::string_view line;
    std::string formatted;
    while (reader->Next(line))
        if (FormatLineInto(formatted, line, settings) != line)
            return true;
    return false;
}

struct TaskResult {
    bool failed = false;
    bool changed = false; // --check: would change; -i: rewritten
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
                Listing(task, out, messages, result);
                break;
            case ConvertMode::Auto:
                Auto(task, out, messages);
                break;
            case ConvertMode::PrintSetup:
                break;
            }
        } catch (const QuillonError &e) {
            err << kProgram << e.what() << ".\n";
            result.failed = true;
        } catch (const std::exception &e) {
            // Nothing the desktop program would show; still only this task fails.
            err << kProgram << task << ": " << e.what() << "\n";
            result.failed = true;
        }
        return result;
    }

private:
    std::string OutputPath(const std::string &fallback) const {
        return options_.output.empty() ? fallback : options_.output;
    }

    void Format(const std::string &task, std::ostream &out, std::ostream &err,
                TaskResult &result) const {
        if (options_.check || options_.inPlace) {
            result.changed = WouldChange(task, inputs_.format);
            if (options_.check && result.changed)
                err << kProgram << task << " would change\n";
            if (options_.inPlace && result.changed) {
                auto reader = OpenTask(task);
                AtomicTextWriter writer(task, options_.sync);
                TurnLines(*reader, Formatted(inputs_.format), writer, threads_);
                writer.Commit();
            }
            return;
        }
        auto reader = OpenTask(task);
        Output output(OutputPath("-"), out, options_.sync);
        TurnLines(*reader, Formatted(inputs_.format), output.Sink(), threads_);
        output.Finish();
    }

    // --convert and --page: the page of the task as it is, unformatted.
    void Listing(const std::string &task, std::ostream &out, MessageLines &messages,
                 TaskResult &result) const {
        const bool whole = options_.mode == ConvertMode::Page;
        if (whole && !PageSetupChosen(inputs_.page, messages)) {
            result.failed = true; // no page asked for is made
            return;
        }
        auto reader = OpenTask(task);
        Output output(OutputPath("-"), out, options_.sync);
        const char mode = whole ? 'M' : 'C';
        const std::string name = ExtractFileName(task);
        BeginPage(mode, name, task, inputs_.page, messages, output.Sink());
        TurnLines(*reader, MarkedUp(inputs_.keywords), output.Sink(), threads_);
        EndPage(mode, name, inputs_.page, messages, output.Sink());
        output.Finish();
    }

    // Format, whole page, written beside the task with the extension .HTML.
    // As in the desktop's automatic command, a refused page still leaves the
    // formatted text saved under the page's name.
    void Auto(const std::string &task, std::ostream &out, MessageLines &messages) const {
        const std::string target =
            OutputPath(IsStandardStream(task) ? std::string("-") : ChangeFileExt(task, ".HTML"));
        auto reader = OpenTask(task);
        Output output(target, out, options_.sync);
        if (PageSetupChosen(inputs_.page, messages)) {
            const std::string name = ExtractFileName(task);
            BeginPage('M', name, task, inputs_.page, messages, output.Sink());
            TurnLines(*reader, FormattedAndMarkedUp(inputs_.format, inputs_.keywords),
                      output.Sink(), threads_);
            EndPage('M', name, inputs_.page, messages, output.Sink());
        } else {
            TurnLines(*reader, Formatted(inputs_.format), output.Sink(), threads_);
        }
        output.Finish();
        if (!IsStandardStream(target) && !options_.quiet)
            out << target << '\n';
    }

    const ConvertOptions &options_;
    const ConvertInputs &inputs_;
    unsigned threads_;
};

bool HasTskExtension(const std::filesystem::path &path) {
    const std::string ext = path.extension().string();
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
        err_ << "\r\033[K[" << done << '/' << total_ << "] " << task << std::flush;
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
    case ConvertMode::Page: return options.output.empty() || IsStandardStream(options.output);
    case ConvertMode::Auto: return IsStandardStream(options.output);
    case ConvertMode::PrintSetup: return false;
    }
    return false;
}

std::vector<std::string> ExpandTasks(const std::vector<std::string> &named) {
    std::vector<std::string> tasks;
    for (const auto &name : named) {
        std::error_code ec;
        if (IsStandardStream(name) || !std::filesystem::is_directory(name, ec)) {
            tasks.push_back(name);
            continue;
        }
        std::vector<std::string> found;
        for (const auto &entry : std::filesystem::directory_iterator(name, ec)) {
            std::error_code fileEc;
            if (entry.is_regular_file(fileEc) && HasTskExtension(entry.path()))
                found.push_back(entry.path().string());
        }
        std::sort(found.begin(), found.end());
        tasks.insert(tasks.end(), found.begin(), found.end());
    }
    return tasks;
}

int ConvertTasks(const ConvertOptions &options, const ConvertInputs &inputs, std::ostream &out,
                 std::ostream &err, bool progress) {
    const std::vector<std::string> tasks = ExpandTasks(options.tasks);
    if (tasks.empty()) {
        err << kProgram << "no task found in the folders given\n";
        return kExitFailed;
    }
    if ((options.inPlace || options.check) && !options.output.empty()) {
        err << kProgram << "-o goes with neither -i nor --check\n";
        return kExitUsage;
    }
    if (options.inPlace &&
        std::find_if(tasks.begin(), tasks.end(), IsStandardStream) != tasks.end()) {
        err << kProgram << "-i cannot rewrite standard input\n";
        return kExitUsage;
    }
    if (!options.output.empty() && !IsStandardStream(options.output) && tasks.size() > 1) {
        err << kProgram << "-o names one output file, but there are " << tasks.size() << " tasks\n";
        return kExitUsage;
    }

    // The threads go to the tasks, several at once, or share out the lines of
    // one task at a time: of a single task, and of tasks printed to standard
    // output without -j, so each page streams out as it is made instead of
    // waiting in memory for the pages before it.
    const unsigned threads = options.jobs > 0
                                 ? static_cast<unsigned>(options.jobs)
                                 : std::max(1u, std::thread::hardware_concurrency());
    const bool oneAtATime =
        tasks.size() == 1 || (options.jobs == 0 && PrintsTasksToStandardOutput(options));
    const std::size_t jobs = oneAtATime ? 1 : std::min<std::size_t>(threads, tasks.size());
    const TaskRunner runner(options, inputs, jobs == 1 ? threads : 1);
    Progress line(err, progress && !options.quiet && tasks.size() > 1, tasks.size());

    std::vector<TaskResult> results(tasks.size());
    if (jobs <= 1) {
        // One at a time: straight to the streams, nothing held back.
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            if (!line.On()) {
                results[i] = runner.Run(tasks[i], out, err);
                continue;
            }
            // The messages wait until the progress line is cleared; so do the
            // paths that --auto prints, which may share the terminal. A page
            // or formatted task goes to standard output as it is made.
            line.Show(i, tasks[i]);
            std::ostringstream messages, printed;
            const bool streams = PrintsTasksToStandardOutput(options);
            results[i] = runner.Run(tasks[i], streams ? out : printed, messages);
            line.Clear();
            out << printed.str();
            out.flush();
            err << messages.str();
        }
    } else {
        // Several at a time: each task's output is held until the tasks
        // before it have printed theirs.
        struct Slot {
            std::ostringstream out, err;
            bool done = false;
        };
        std::vector<Slot> slots(tasks.size());
        std::mutex mutex;
        std::condition_variable finished;
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> workers;
        for (std::size_t w = 0; w < jobs; ++w) {
            workers.emplace_back([&] {
                for (std::size_t i = next++; i < tasks.size(); i = next++) {
                    results[i] = runner.Run(tasks[i], slots[i].out, slots[i].err);
                    std::lock_guard lock(mutex);
                    slots[i].done = true;
                    finished.notify_all();
                }
            });
        }
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            {
                std::unique_lock lock(mutex);
                line.Show(i, tasks[i]);
                finished.wait(lock, [&] { return slots[i].done; });
            }
            line.Clear();
            out << slots[i].out.str();
            err << slots[i].err.str();
            out.flush();
            slots[i].out = std::ostringstream();
            slots[i].err = std::ostringstream();
        }
        for (auto &worker : workers)
            worker.join();
    }
    line.Clear();
    out.flush();

    std::size_t failed = 0, changed = 0;
    for (const auto &r : results) {
        failed += r.failed ? 1 : 0;
        changed += r.changed ? 1 : 0;
    }
    if (!options.quiet && tasks.size() > 1) {
        err << kProgram << tasks.size() << " tasks";
        if (options.mode == ConvertMode::Format && options.check)
            err << ", " << changed << " would change";
        else if (options.mode == ConvertMode::Format && options.inPlace)
            err << ", " << changed << " rewritten";
        else
            err << ", " << tasks.size() - failed << " converted";
        err << ", " << failed << " failed\n";
    }
    if (failed > 0)
        return kExitFailed;
    if (options.check && changed > 0)
        return kExitFailed;
    return kExitOk;
}

} // namespace quillon
