// The converter's work on its tasks: each TASK read line by line, formatted or
// turned into a listing or page, and written line by line, so the size of a
// task never decides the memory used. Tasks may run in parallel; what each
// prints reaches the streams whole and in the order the tasks were named.
#pragma once

#include "convert/Converter.h"
#include "core/keywords/KeywordList.h"
#include "core/page/LineFormatter.h"
#include "core/page/PageBuilder.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

// What every task is converted with: the effective setup as the formatter and
// the page builder read it, and the keyword list.
struct ConvertInputs {
    FormatSettings format;
    PageSettings page;
    KeywordList keywords;
};

// One task of a run, or a folder that could not be read (failure holds the
// message then; it counts as a failed task).
struct TaskItem {
    std::string path;
    std::string failure;
};

// The tasks named on the command line: a folder stands for its .TSK files
// (any letter case), sorted by name; everything else stays as named. A folder
// that cannot be opened or listed becomes an item with its failure, "Cannot
// open folder X: REASON", followed by whatever tasks were found in it.
std::vector<TaskItem> ExpandTasks(const std::vector<std::string> &named);

// The file a task would write in this run, or nothing (standard output,
// --check).
std::optional<std::string> OutputOf(const ConvertOptions &options, const std::string &task);

// One output per task per run, decided before anything is written: for each
// item, nothing when it may go on, or the message that refuses it (empty when
// another item's message names it). Refused are a task whose output is the
// task itself (unless it is rewritten in place on purpose), a task whose
// output is another task of the run, and every task of a group that would
// write one file. Files are compared by what they are on the disk
// (FileIdentity), not by their letters.
std::vector<std::optional<std::string>> RefusedOutputs(const ConvertOptions &options,
                                                       const std::vector<TaskItem> &items);

// True when the mode writes the tasks' pages or text to standard output
// (rather than only the paths it wrote).
bool PrintsTasksToStandardOutput(const ConvertOptions &options);

// Converts every task of options.tasks (already checked for usage) and returns
// the exit code. progress: draw a progress line on err while tasks run (the
// caller leaves it off when the pages go to the same terminal).
int ConvertTasks(const ConvertOptions &options, const ConvertInputs &inputs, std::ostream &out,
                 std::ostream &err, bool progress);

} // namespace quillon
