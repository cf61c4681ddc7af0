// The converter's work on its tasks: each TASK read line by line, formatted or
// turned into a listing or page, and written line by line, so the size of a
// task never decides the memory used. Tasks may run in parallel; what each
// prints reaches the streams whole and in the order the tasks were named.
#pragma once

#include "app/Converter.h"
#include "keywords/KeywordList.h"
#include "main/LineFormatter.h"
#include "main/PageBuilder.h"

#include <iosfwd>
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

// The tasks named on the command line: a folder stands for its .TSK files
// (any letter case), sorted by name; everything else stays as named.
std::vector<std::string> ExpandTasks(const std::vector<std::string> &named);

// True when the mode writes the tasks' pages or text to standard output
// (rather than only the paths it wrote).
bool PrintsTasksToStandardOutput(const ConvertOptions &options);

// Converts every task of options.tasks (already checked for usage) and returns
// the exit code. progress: draw a progress line on err while tasks run (the
// caller leaves it off when the pages go to the same terminal).
int ConvertTasks(const ConvertOptions &options, const ConvertInputs &inputs, std::ostream &out,
                 std::ostream &err, bool progress);

} // namespace quillon
