// Every task of a run: the names expanded to tasks, the outputs checked, the
// tasks run on the threads, and the summary and exit code of the whole.
#pragma once

#include "convert/Converter.h"
#include "convert/TaskRunner.h"

#include <iosfwd>

namespace quillon {

// Runs every task of options.tasks (already checked for usage) and returns
// the exit code. progress: draw a progress line on err while tasks run (the
// caller leaves it off when the pages go to the same terminal).
int RunTasks(const ConvertOptions &options, const TaskInputs &inputs, std::ostream &out,
             std::ostream &err, bool progress);

} // namespace quillon
