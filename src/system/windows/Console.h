// Text for a console: UTF-8 written as UTF-16 with WriteConsoleW. Internal
// to the Windows side.
#pragma once

#include "system/windows/Windows.h"

#include <cstddef>
#include <string>

namespace quillon::windows {

// True when handle is a console (GetConsoleMode answers for it).
bool IsConsole(HANDLE handle);

// Writes data[0, size) to the console handle as text. A UTF-8 sequence cut
// at the end waits in pending for the next call (flush: written all the
// same, as U+FFFD). False with the system's error in error when a write
// fails.
bool WriteConsoleText(HANDLE handle, std::string &pending, const char *data, std::size_t size,
                      bool flush, DWORD &error);

} // namespace quillon::windows
