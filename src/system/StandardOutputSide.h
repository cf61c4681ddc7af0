// What the standard-output buffer (StandardOutput.cpp) asks of the system
// side: one file for POSIX and one for Windows. Internal to the platform.
#pragma once

#include <cstddef>

namespace quillon::output {

// Readies standard output for bytes (a POSIX program ignores SIGPIPE, so a
// reader gone away shows as a failed write; Windows writes bytes as they are).
void Prepare();
// Writes some of data[0, size): the count written, at least 1, or 0 with the
// errno of the failure in error (a write that takes nothing is EIO).
std::size_t WriteSome(const char *data, std::size_t size, int &error);
// Closes standard output: 0, or the errno of the failure.
int Close();

} // namespace quillon::output
