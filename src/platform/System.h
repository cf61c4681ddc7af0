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
