// A task's lines turned into output lines by several threads at once. The
// reader's bytes are cut into chunks of about 32 KB of whole lines; a thread
// reads a chunk, turns it line by line and writes it out when all the chunks
// before it are out, so no thread waits on another to hand it work. At most
// a few chunks are under way, so memory stays bounded whatever the size of
// the task. A line too long for a chunk is turned straight into the sink a
// piece at a time, so it is held once, and its output never whole.
#pragma once

#include "core/text/ByteWriter.h"
#include "core/text/TextFile.h"

#include <string>
#include <string_view>

namespace quillon {

// What each thread keeps between lines: buffers that grow to what a line
// needs and are then reused.
struct LineScratch {
    ByteBuffer first;
    ByteBuffer second;
    // The task's own number of the line being turned, from 1; kept only for
    // a turn that NeedsLineNumbers.
    std::size_t lineNumber = 0;
};

// Turns one task line into one output line (without its line break). One
// object serves every thread; each thread brings its own scratch.
class LineTurn {
  public:
    virtual ~LineTurn() = default;
    // Appends the turned line to out.
    virtual void Into(LineScratch &scratch, std::string_view line, ByteBuffer &out) const = 0;
    // The same for a line of any length, handed to sink a piece at a time.
    virtual void To(LineScratch &scratch, std::string_view line, PieceSink &sink) const = 0;
    // Whether the turn reads LineScratch::lineNumber; counting costs a pass.
    virtual bool NeedsLineNumbers() const { return false; }
};

// Reads every line of reader, turns it and writes the results to sink in
// order, CR LF after each, with `threads` threads (1: on the calling thread,
// nothing started; fewer when no more threads can be started, down to the
// calling thread alone, with the same output). An error of the reader, the
// sink or a turn stops the others and is thrown here.
void TurnLines(TextLineReader &reader, const LineTurn &turn, LineSink &sink, unsigned threads);

} // namespace quillon
