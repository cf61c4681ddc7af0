#include "convert/Scheduler.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <sstream>
#include <thread>

namespace quillon {

bool RunOneAtATime(const std::vector<TaskItem> &items, const ItemRun &run, bool printsTasks,
                   std::ostream &out, std::ostream &err, Progress &progress,
                   std::vector<TaskResult> &results) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!progress.On()) {
            results[i] = run(i, out, err);
            out.flush(); // a reader gone away is seen before the next task begins
        } else {
            // The messages wait until the progress line is cleared; so do
            // the paths that --auto prints, which may share the terminal. A
            // page or formatted task goes to standard output as it is made.
            progress.Show(i, items[i].path);
            std::ostringstream messages, printed;
            results[i] = run(i, printsTasks ? out : printed, messages);
            progress.Clear();
            out << printed.str();
            out.flush();
            err << messages.str();
        }
        if (results[i].outputFailed || !out)
            return true;
    }
    return false;
}

bool RunSeveralAtOnce(const std::vector<TaskItem> &items, std::size_t jobs, const ItemRun &run,
                      std::ostream &out, std::ostream &err, Progress &progress,
                      std::vector<TaskResult> &results) {
    const std::size_t count = items.size();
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
                results[i] = run(i, slots[i].out, slots[i].err);
                std::lock_guard lock(mutex);
                slots[i].done = true;
                finished.notify_all();
            }
        });
    }
    bool outputFailed = false;
    for (std::size_t i = 0; i < count; ++i) {
        {
            std::unique_lock lock(mutex);
            progress.Show(i, items[i].path);
            finished.wait(lock, [&] { return slots[i].done; });
        }
        progress.Clear();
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
    return outputFailed;
}

} // namespace quillon
