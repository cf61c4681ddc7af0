// Ctrl-C on Windows: the console calls a handler on a thread of its own,
// which removes the temporary files the writer still holds and ends the
// program.
#include "system/System.h"
#include "system/windows/Windows.h"

#include <cstring>
#include <string>

namespace quillon {

namespace windows {

TemporaryTable<wchar_t> temporaries;

} // namespace windows

namespace {

SRWLOCK temporariesLock = SRWLOCK_INIT;
char programName[256];

const char *EventName(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
        return "Ctrl-C";
    case CTRL_BREAK_EVENT:
        return "Ctrl-Break";
    case CTRL_CLOSE_EVENT:
        return "console closed";
    default:
        return nullptr;
    }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
    const char *name = EventName(event);
    if (!name)
        return FALSE;
    // Held for good: no temporary file is made after this, the program ends
    // here.
    ::AcquireSRWLockExclusive(&temporariesLock);
    const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    const auto print = [err](const std::string &line) {
        DWORD written = 0;
        if (programName[0] && err != nullptr && err != INVALID_HANDLE_VALUE)
            ::WriteFile(err, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    };
    // Open with FILE_SHARE_DELETE: gone once the program's handles close. A
    // file kept as the only whole copy of one being rewritten is named.
    windows::temporaries.TakeAll([](const wchar_t *path) { ::DeleteFileW(path); },
                                 [&](const wchar_t *temp, const wchar_t *shown) {
                                     print(std::string(programName) +
                                           ": the whole new content of " + windows::Narrow(shown) +
                                           " is in " + windows::Narrow(temp) + "\n");
                                 });
    print(std::string(programName) + ": interrupted (" + name + ")\n");
    // The status of a Windows program ended by Ctrl-C, Ctrl-Break or the
    // console's closing (STATUS_CONTROL_C_EXIT, 0xC000013A), as cmd.exe and
    // PowerShell know it. No destructor runs: the other threads stop where
    // they are, as under a signal.
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    return TRUE;
}

} // namespace

namespace windows {

InterruptsHeld::InterruptsHeld() {
    ::AcquireSRWLockShared(&temporariesLock);
}

InterruptsHeld::~InterruptsHeld() {
    ::ReleaseSRWLockShared(&temporariesLock);
}

} // namespace windows

// A program started with Ctrl-C ignored (a new process group) gets no
// Ctrl-C event and so stays as it was started; SIGTERM and SIGHUP have no
// Windows counterpart but the console's closing.
void RemoveTemporariesOnSignals(const char *program) {
    programName[0] = '\0';
    if (program) {
        const std::size_t size = std::strlen(program);
        if (size < sizeof programName)
            std::memcpy(programName, program, size + 1);
    }
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

} // namespace quillon
