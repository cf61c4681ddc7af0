// One task of a run in the mode of the run: read line by line, formatted or
// turned into a listing or page, and written line by line, so the size of a
// task never decides the memory used.
#pragma once

#include "convert/Converter.h"
#include "core/keywords/KeywordList.h"
#include "core/page/LineFormatter.h"
#include "core/page/PageBuilder.h"

#include <iosfwd>
#include <string>

namespace quillon {

// What every task is run with: the effective setup as the formatter and the
// page builder read it, and the keyword list.
struct TaskInputs {
    FormatSettings format;
    PageSettings page;
    KeywordList keywords;
};

struct TaskResult {
    bool failed = false;
    bool changed = false;      // --check: would change; -i: rewritten
    bool outputFailed = false; // standard output failed; the run stops
};

class TaskRunner {
  public:
    // threads: how many share out the lines of each task.
    TaskRunner(const ConvertOptions &options, const TaskInputs &inputs, unsigned threads)
        : options_(options), inputs_(inputs), threads_(threads) {}

    // Runs task: its page or text to out (or to its file), its messages to
    // err. A failure is told on err and fails this task only.
    TaskResult Run(const std::string &task, std::ostream &out, std::ostream &err) const;

  private:
    // -o, or else fallback.
    std::string OutputPath(const std::string &fallback) const;
    // The name the page gives the task: its path, whose file-name part is the
    // title, heading and download link; for standard input, --name.
    std::string PageName(const std::string &task) const;

    void Format(const std::string &task, std::ostream &out, std::ostream &err,
                TaskResult &result) const;
    // --diff and --annotate: what formatting would change, to out.
    void ShowChanges(const std::string &task, std::ostream &out, std::ostream &err,
                     TaskResult &result) const;
    // -i: the task rewritten when formatting changes it.
    void Rewrite(const std::string &task, std::ostream &err, TaskResult &result) const;
    // --convert and --page: the page of the task as it is, unformatted.
    void Listing(const std::string &task, std::ostream &out, std::ostream &err,
                 MessageSink &messages, TaskResult &result) const;
    // --auto: format, whole page, written beside the task with the extension
    // .HTML.
    void Auto(const std::string &task, std::ostream &out, std::ostream &err, MessageSink &messages,
              TaskResult &result) const;

    const ConvertOptions &options_;
    const TaskInputs &inputs_;
    unsigned threads_;
};

} // namespace quillon
