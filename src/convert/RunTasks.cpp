#include "convert/RunTasks.h"

#include "convert/Annotations.h"
#include "convert/Output.h"
#include "convert/Progress.h"
#include "convert/Scheduler.h"
#include "convert/TaskList.h"
#include "system/Paths.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace quillon {

namespace {

// --format -o TASK is --format -i TASK: the task rewritten when it changes.
ConvertOptions WithOutputInPlace(const ConvertOptions &given, const std::vector<TaskItem> &items) {
    ConvertOptions options = given;
    // A descriptor's name is no name of the task: written through the
    // descriptor, it would add to the task, so it is refused instead.
    if (options.mode == ConvertMode::Format && !options.output.empty() &&
        !IsStandardStream(options.output) && !DescriptorNamed(options.output) &&
        items.size() == 1 && items[0].failure.empty() && !IsStandardStream(items[0].path) &&
        FileIdentity(options.output) == FileIdentity(items[0].path)) {
        options.inPlace = true;
        options.output.clear();
    }
    return options;
}

// How the threads are shared out.
struct ThreadShare {
    std::size_t jobs;       // tasks run at once
    unsigned threadsOfTask; // threads that share out the lines of each task
};

// The threads go to the tasks, several at once, or share out the lines of
// one task at a time: of a single task, and of tasks printed to standard
// output without -j, so each page streams out as it is made instead of
// waiting in memory for the pages before it.
ThreadShare ShareThreads(const ConvertOptions &options, std::size_t count) {
    const unsigned threads = options.jobs > 0 ? static_cast<unsigned>(options.jobs)
                                              : std::max(1u, std::thread::hardware_concurrency());
    const bool oneAtATime =
        count == 1 || (options.jobs == 0 && PrintsTasksToStandardOutput(options));
    const std::size_t jobs = oneAtATime ? 1 : std::min<std::size_t>(threads, count);
    return {jobs, jobs == 1 ? threads : 1};
}

// Under a process limit fewer threads may start than share out a task's
// lines: the run goes on with those that do, and says so once (unless -q).
// A task whose threads still fall short goes on with fewer all the same.
void FitToThreadsThatStart(const ConvertOptions &options, ThreadShare &share, std::ostream &err) {
    if (share.threadsOfTask <= 1)
        return;
    const std::size_t started = ThreadsThatStart(share.threadsOfTask);
    if (started >= share.threadsOfTask)
        return;
    if (!options.quiet)
        SayThreadsShort(err, started, share.threadsOfTask);
    share.threadsOfTask = static_cast<unsigned>(started);
}

// The line that closes a run of several tasks, unless -q.
void PrintSummary(const ConvertOptions &options, const std::vector<TaskResult> &results,
                  std::ostream &err) {
    const std::size_t count = results.size();
    if (options.quiet || count <= 1)
        return;
    std::size_t failed = 0, changed = 0;
    for (const auto &r : results) {
        failed += r.failed ? 1 : 0;
        changed += r.changed ? 1 : 0;
    }
    std::string summary = std::to_string(count) + " tasks";
    if (options.mode == ConvertMode::Format && (options.check || ShowsChanges(options)))
        summary += ", " + std::to_string(changed) + " would change";
    else if (options.mode == ConvertMode::Format && options.inPlace)
        summary += ", " + std::to_string(changed) + " rewritten";
    else
        summary += ", " + std::to_string(count - failed) + " converted";
    summary += ", " + std::to_string(failed) + " failed";
    PrintMessage(err, summary);
}

int ExitCode(const ConvertOptions &options, const std::vector<TaskResult> &results) {
    const auto failed = [](const TaskResult &r) { return r.failed; };
    const auto changed = [](const TaskResult &r) { return r.changed; };
    if (std::any_of(results.begin(), results.end(), failed))
        return FailureCode(options);
    if (options.check && std::any_of(results.begin(), results.end(), changed))
        return kExitFailed;
    return kExitOk;
}

int RunTasksTo(const ConvertOptions &given, const TaskInputs &inputs, std::ostream &out,
               std::ostream &err, bool progress) {
    const std::vector<TaskItem> items = ExpandTasks(given.tasks);
    if (items.empty()) {
        PrintMessage(err, "no task found in the folders given");
        return FailureCode(given);
    }
    if (!given.output.empty() && !IsStandardStream(given.output) && items.size() > 1)
        return PrintUsageError(err, "-o names one output file, but there are " +
                                        std::to_string(items.size()) + " tasks");
    const ConvertOptions options = WithOutputInPlace(given, items);
    const std::vector<std::optional<std::string>> refused =
        RefusedOutputs(options, items,
                       {StandardStreamIdentity(StandardStream::Input),
                        StandardStreamIdentity(StandardStream::Output)});
    const std::size_t count = items.size();
    ThreadShare share = ShareThreads(options, count);
    FitToThreadsThatStart(options, share, err);
    const TaskRunner runner(options, inputs, share.threadsOfTask);
    Progress line(err, progress && !options.quiet && count > 1, count);

    // One item: a folder that failed, a task refused, or a task run.
    const ItemRun runItem = [&](std::size_t i, std::ostream &itemOut, std::ostream &itemErr) {
        if (items[i].failure.empty() && !refused[i])
            return runner.Run(items[i].path, itemOut, itemErr);
        const std::string &text = items[i].failure.empty() ? *refused[i] : items[i].failure;
        if (!text.empty())
            PrintMessage(itemErr, text);
        TaskResult result;
        result.failed = true;
        return result;
    };
    std::vector<TaskResult> results(count);
    const bool outputFailed =
        share.jobs <= 1
            ? RunOneAtATime(items, runItem, PrintsTasksToStandardOutput(options), out, err, line,
                            results)
            : RunSeveralAtOnce(items, share.jobs, runItem, options.quiet, out, err, line, results);
    line.Clear();
    out.flush();
    if (outputFailed || !out)
        return FailureCode(options); // the caller tells why when it closes standard output
    PrintSummary(options, results, err);
    return ExitCode(options, results);
}

} // namespace

int RunTasks(const ConvertOptions &options, const TaskInputs &inputs, std::ostream &out,
             std::ostream &err, bool progress) {
    if (AnnotationFormatNamed(options.annotate) != AnnotationFormat::GitLab)
        return RunTasksTo(options, inputs, out, err, progress);
    // GitLab's report is one JSON array of the findings of every task.
    JsonArray report(out);
    const int code = RunTasksTo(options, inputs, report, err, progress);
    if (!report.Close())
        return FailureCode(options);
    return code;
}

} // namespace quillon
