// The two ways the tasks of a run share the threads and the streams: one
// task after another, each with all the threads for its lines, or several
// tasks at once, each on one thread. Either way what the tasks print reaches
// the streams in the order the tasks were named, each task's output whole.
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

// jobs items at once, each on a thread of its own. The first item whose
// output is not all out writes straight to out as it is made; an item after
// it holds a few MB of its output, then waits for its turn, so memory stays
// bounded whatever the size of the pages. An item's messages are held until
// it is done and the items before it have printed theirs. When fewer threads
// can be started than jobs, the run goes on with those that could (on the
// calling thread when none could) and, unless quiet, says so once. Returns
// true when standard output failed: no item that had not begun began after,
// and the items that waited for their turn ended.
bool RunSeveralAtOnce(const std::vector<TaskItem> &items, std::size_t jobs, const ItemRun &run,
                      bool quiet, std::ostream &out, std::ostream &err, Progress &progress,
                      std::vector<TaskResult> &results);

// How many of wanted threads (the calling thread one of them) can run at
// once here: the others are started, and ended at once. Fewer than wanted
// under a process limit.
std::size_t ThreadsThatStart(std::size_t wanted);

// The message for a run that goes on with started of the wanted threads.
void SayThreadsShort(std::ostream &err, std::size_t started, std::size_t wanted);

} // namespace quillon
