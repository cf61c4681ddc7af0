// Standard output on Windows: the handle written with WriteFile, so the bytes
// pass as they are (no LF becomes CR LF) and every write is checked; a
// console that is to show messages is written as text instead.
#include "system/StandardOutputSide.h"
#include "system/System.h"
#include "system/windows/Console.h"
#include "system/windows/Windows.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>

namespace quillon {

// A handle Windows does not reuse for another file, so a program started
// without standard output cannot write a file there by mistake: its writes
// fail with EBADF. Nothing to occupy.
void OccupyClosedStandardDescriptors() {}

namespace output {

namespace {
int ErrnoFor(DWORD error) {
    const int number = windows::ErrnoOf(error);
    return number != 0 ? number : EIO;
}
bool Usable(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}
// Set by StandardOutputToConsoleAsText when standard output is a console;
// the UTF-8 sequence a write cut in two waits in pending.
bool consoleText = false;
std::string pending;
} // namespace

void Prepare() {
    // Anything that still writes through the C library's stdout writes bytes.
    ::_setmode(::_fileno(stdout), _O_BINARY);
}

std::size_t WriteSome(const char *data, std::size_t size, int &error) {
    const HANDLE handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    DWORD consoleError = 0;
    if (!Usable(handle))
        error = EBADF;
    else if (consoleText &&
             !windows::WriteConsoleText(handle, pending, data, size, false, consoleError))
        error = ErrnoFor(consoleError);
    else if (consoleText)
        written = static_cast<DWORD>(size); // all of it, or waiting in pending
    else if (!::WriteFile(handle, data, static_cast<DWORD>(size), &written, nullptr))
        error = ErrnoFor(::GetLastError());
    else if (written == 0)
        error = EIO;
    return error != 0 ? 0 : written;
}

int Close() {
    const HANDLE handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
    int error = 0;
    DWORD consoleError = 0;
    if (consoleText && !pending.empty() &&
        !windows::WriteConsoleText(handle, pending, "", 0, true, consoleError))
        error = ErrnoFor(consoleError);
    consoleText = false;
    if (Usable(handle) && !::CloseHandle(handle))
        error = ErrnoFor(::GetLastError());
    // Later writes find no handle and fail with EBADF.
    ::SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
    return error;
}

} // namespace output

void StandardOutputToConsoleAsText() {
    output::consoleText = windows::IsConsole(::GetStdHandle(STD_OUTPUT_HANDLE));
}

// Windows has no SIGPIPE: the program ends quietly with the status a POSIX
// shell shows for it (128 + 13), so scripts read both builds alike.
void EndByBrokenPipe() {
    std::_Exit(128 + 13);
}

} // namespace quillon
