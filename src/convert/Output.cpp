/*
 * Decides from the options where a task's result goes, then carries it there line by line. The
 * option queries hold no state and agree on "-" as the standard stream. An Output is used in
 * order: Open picks a stream sink or an atomic file writer, the caller fills it, and Finish
 * commits the file. Standard output needs no commit, since its bytes leave as they are written.
 */
#include "convert/Output.h"

#include "core/page/Automatic.h"

#include <algorithm>
#include <ostream>

namespace quillon {

namespace {

// Lines to a stream, CR LF after each, bytes unchanged. A stream that fails
// stops the task at once, so a reader gone away costs no more work.
class StreamLineSink : public LineSink {
  public:
    explicit StreamLineSink(std::ostream &out) : out_(out) {}
    void AddLine(std::string_view line) override {
        out_.write(line.data(), static_cast<std::streamsize>(line.size()));
        out_.write("\r\n", 2);
        if (!out_)
            throw OutputFailed{};
    }
    // Adds no CR LF, unlike AddLine: the block must already carry its own line ends.
    void AddBlock(std::string_view lines) override {
        out_.write(lines.data(), static_cast<std::streamsize>(lines.size()));
        if (!out_)
            throw OutputFailed{};
    }
    void AddPart(std::string_view bytes) override { AddBlock(bytes); }

  private:
    std::ostream &out_;
};

} // namespace

bool IsStandardStream(const std::string &path) {
    return path == "-";
}

std::optional<std::string> OutputOf(const ConvertOptions &options, const std::string &task) {
    if (options.mode == ConvertMode::PrintSetup || options.check)
        return std::nullopt;
    // Tested before the output name, so in-place wins: the task is its own output.
    if (options.inPlace)
        return task;
    if (!options.output.empty())
        return IsStandardStream(options.output) ? std::nullopt
                                                : std::optional<std::string>(options.output);
    if (options.mode == ConvertMode::Auto && !IsStandardStream(task))
        return AutomaticPagePath(task);
    return std::nullopt;
}

bool PrintsTasksToStandardOutput(const ConvertOptions &options) {
    switch (options.mode) {
    case ConvertMode::Format:
        // Must come before the check below: --check with --diff still prints, though no task is
        // written.
        if (ShowsChanges(options))
            return true;
        if (options.inPlace || options.check)
            return false;
        [[fallthrough]];
    case ConvertMode::Listing:
    case ConvertMode::Page:
        return options.output.empty() || IsStandardStream(options.output);
    case ConvertMode::Auto:
        return IsStandardStream(options.output);
    case ConvertMode::PrintSetup:
    case ConvertMode::PrintSyntax:
        return false;
    }
    return false;
}

bool WritesToStandardOutput(const ConvertOptions &options) {
    if (PrintsTasksToStandardOutput(options))
        return true;
    if (options.mode != ConvertMode::Auto)
        return false;
    const bool readsStandardInput =
        std::find(options.tasks.begin(), options.tasks.end(), "-") != options.tasks.end();
    // Quiet drops the printed paths, but not the page of a "-" task: with no -o that page has no
    // file to go to, so -q with "-" still gives true.
    return !options.quiet || (options.output.empty() && readsStandardInput);
}

Output::Output(std::string path, std::ostream &out, bool sync)
    : path_(std::move(path)), out_(out), sync_(sync) {}

LineSink &Output::Open() {
    if (IsStandardStream(path_)) {
        sink_ = std::make_unique<StreamLineSink>(out_);
    } else {
        auto file = std::make_unique<AtomicTextWriter>(path_, sync_);
        // Taken before the move empties the local pointer; sink_ keeps ownership. It stays null
        // for "-", which makes Finish do nothing there.
        file_ = file.get();
        sink_ = std::move(file);
    }
    return *sink_;
}

Output::~Output() = default;

void Output::Finish() {
    if (file_)
        file_->Commit();
}

} // namespace quillon
