// A task's lines turned into output lines by several threads at once. The
// reader's lines are cut into chunks of about a hundred kilobytes; each chunk
// is turned line by line by whichever thread is free, and the chunks reach the
// sink in the task's order. At most a few chunks are under way, so memory
// stays bounded whatever the size of the task.
#pragma once

#include "platform/TextFile.h"

#include <functional>
#include <string>
#include <string_view>

namespace quillon {

// What each thread keeps between lines: buffers that grow to the longest line
// and are then reused.
struct LineScratch {
    std::string first;
    std::string second;
};

// Turns one task line into one output line; the result may point into scratch.
using LineTurn = std::function<std::string_view(LineScratch &scratch, std::string_view line)>;

// Reads every line of reader, turns it and writes the results to sink in
// order, with `threads` threads (1: on the calling thread, nothing started).
// An error of the reader or the sink stops the others and is thrown here.
void TurnLines(TextLineReader &reader, const LineTurn &turn, LineSink &sink, unsigned threads);

} // namespace quillon
