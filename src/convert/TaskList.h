// The tasks of a run: the names given, folders expanded to their tasks, and
// which tasks may not write their output.
#pragma once

#include "convert/Converter.h"

#include <optional>
#include <string>
#include <vector>

namespace quillon {

// One task of a run, or a folder that could not be read (failure holds the
// message then; it counts as a failed task).
struct TaskItem {
    std::string path;
    std::string failure;
};

// The tasks named on the command line: a folder stands for its .TSK files
// (any letter case), sorted by name; everything else stays as named. A folder
// that cannot be opened or listed becomes an item with its failure, "Cannot
// open folder X: REASON", followed by whatever tasks were found in it. A task
// named more than once (two spellings of one name, or a folder and a file in
// it) is taken once, where it is named first; a link or a hard link to it is
// a task of its own.
std::vector<TaskItem> ExpandTasks(const std::vector<std::string> &named);

// One output per task per run, decided before anything is written: for each
// item, nothing when it may go on, or the message that refuses it (empty when
// another item's message names it). Refused are a task whose output is the
// task itself (unless it is rewritten in place on purpose), a task whose
// output is another task of the run, and every task of a group that would
// write one file. Files are compared by what they are on the disk
// (FileIdentity), not by their letters.
//
// Standard input and output take part too: what each is on the disk when it
// is a regular file (FileIdentity), empty otherwise. A task that is standard
// output is refused when the run writes there (it would read what it
// writes, without end), and so is standard input as a task when it is the
// same file as standard output.
struct StandardFiles {
    std::string input;
    std::string output;
};
std::vector<std::optional<std::string>> RefusedOutputs(const ConvertOptions &options,
                                                       const std::vector<TaskItem> &items,
                                                       const StandardFiles &standard = {});

} // namespace quillon
