// The two ways the tasks of a run share the threads and the streams: one
// task after another, each with all the threads for its lines, or several
// tasks at once, each on one thread. Either way what each task prints reaches
// the streams whole and in the order the tasks were named.
#pragma once

#include "convert/Progress.h"
#include "convert/TaskList.h"
#include "convert/TaskRunner.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <vector>

namespace quillon {

// Runs item number i of the run: its page or text to out, its messages to err.
using ItemRun = std::function<TaskResult(std::size_t i, std::ostream &out, std::ostream &err)>;

// One item after another, straight to the streams. While the progress line
// shows, an item's messages, and with printsTasks false what it prints to
// out, wait until the line is cleared. results receives each item's result.
// Returns true when standard output failed: no item after it ran.
bool RunOneAtATime(const std::vector<TaskItem> &items, const ItemRun &run, bool printsTasks,
                   std::ostream &out, std::ostream &err, Progress &progress,
                   std::vector<TaskResult> &results);

// jobs items at once, each on a thread of its own: an item's output and
// messages are held until the items before it have printed theirs. Returns
// true when standard output failed: no item that had not begun began after.
bool RunSeveralAtOnce(const std::vector<TaskItem> &items, std::size_t jobs, const ItemRun &run,
                      std::ostream &out, std::ostream &err, Progress &progress,
                      std::vector<TaskResult> &results);

} // namespace quillon
