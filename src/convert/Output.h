// Where the result of each task goes: a file written atomically, or standard
// output for "-", and which file a task would write in a run.
#pragma once

#include "convert/Converter.h"
#include "core/text/TextFile.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace quillon {

// True for "-": standard input as a task, standard output as an output.
bool IsStandardStream(const std::string &path);

// Standard output took a byte no more (a full disk, a reader gone): the run
// stops, and the program says why once it has closed standard output.
struct OutputFailed {};

// The file a task would write in this run, or nothing (standard output,
// --check).
std::optional<std::string> OutputOf(const ConvertOptions &options, const std::string &task);

// True when the mode writes the tasks' pages or text to standard output
// (rather than only the paths it wrote).
bool PrintsTasksToStandardOutput(const ConvertOptions &options);

// True when the run writes anything to standard output: the tasks' pages or
// text, a page of standard input, or the paths --auto prints.
bool WritesToStandardOutput(const ConvertOptions &options);

// One task's result on its way: to standard output (out) for "-", else to
// the file at path, written atomically (sync: see AtomicTextWriter). Lines
// written to standard output throw OutputFailed once it fails; a file's
// writer throws FileCreateError.
class Output : public OutputTarget {
  public:
    Output(std::string path, std::ostream &out, bool sync);
    ~Output() override;
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    LineSink &Open() override;
    // Everything is written: the file takes its new bytes.
    void Finish() override;

  private:
    std::string path_;
    std::ostream &out_;
    bool sync_;
    std::unique_ptr<LineSink> sink_;
    AtomicTextWriter *file_ = nullptr; // sink_ when it is a file
};

} // namespace quillon
