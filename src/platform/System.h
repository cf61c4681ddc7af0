// What the programs ask of the operating system, in one place. The calls
// themselves live in the platform's system side (posix/ here), so no caller
// carries a platform test of its own.
#pragma once

namespace quillon {

// From now on SIGINT, SIGTERM and SIGHUP remove every temporary file the
// writer still holds, print one line "PROGRAM: REASON" on standard error (no
// line when program is null) and end the program with the usual status for
// that signal.
void RemoveTemporariesOnSignals(const char *program);

} // namespace quillon

// ---- Standard output, checked ----------------------------------------------

#include <iosfwd>
#include <memory>

namespace quillon {

// Descriptors 0, 1 and 2 that the program was started without are given
// /dev/null, opened for reading only, before anything else is opened: so no
// file the program opens later becomes its standard output, and a write to
// a closed standard output fails (EBADF) instead of passing unseen.
void OccupyClosedStandardDescriptors();

// Standard output as a stream whose every write is checked, up to and
// including the close of descriptor 1. SIGPIPE is ignored from the start, so
// a reader that goes away shows as the error EPIPE and the program can still
// clean up before it ends. Use one, and nothing else on descriptor 1.
class StandardOutput {
public:
    StandardOutput();
    ~StandardOutput();
    StandardOutput(const StandardOutput &) = delete;
    StandardOutput &operator=(const StandardOutput &) = delete;

    std::ostream &Stream();
    // The errno of the first failed write, 0 while none failed.
    int Error() const;
    // Flushes and closes descriptor 1; returns Error() afterwards (the close
    // is checked too). The stream takes no more bytes after it.
    int Close();

private:
    class Buffer;
    std::unique_ptr<Buffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
};

// Ends the program the way a filter ends when its reader went away: killed
// by SIGPIPE with the default action (status 128 + 13 in the shell), with
// no message. Never returns.
[[noreturn]] void EndByBrokenPipe();

} // namespace quillon
