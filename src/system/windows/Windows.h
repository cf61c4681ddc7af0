// What the Windows side shares inside itself: texts between UTF-8 and UTF-16,
// the system's errors as messages, device names and the temporary files an
// interrupt removes. Internal to the system side.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "system/Temporaries.h"

#include <string>
#include <string_view>

namespace quillon::windows {

// UTF-8 to UTF-16 and back; a broken sequence becomes U+FFFD.
std::wstring Wide(std::string_view text);
std::string Narrow(std::wstring_view text);

// An error of the program's own, beside the system's: the bit Windows leaves
// to applications, over an errno value (kOwnError | EISDIR).
constexpr unsigned long kOwnError = 0x20000000UL;

// The errno value that stands for a system error, 0 when none does.
int ErrnoOf(unsigned long error);
// The reason shown for a system error (or kOwnError | errno): the C library's
// words where an errno value matches, so messages read as on Linux; the
// system's own words otherwise.
std::string Reason(unsigned long error);

// True for the names Windows keeps for devices in every folder (NUL, CON,
// PRN, AUX, COM1-9, LPT1-9, CONIN$, CONOUT$, with or without an extension)
// and for paths under \\.\ (the device namespace).
bool IsDeviceName(std::string_view path);
// The same names without the \\.\ paths: the last name of path is NUL, CON,
// AUX... in any case, with any extension and with trailing blanks or dots.
bool IsReservedName(std::string_view path);

// The path every file call of the program is given: full (GetFullPathNameW,
// which also drops the trailing dots and blanks of the last name, as Win32
// reads a name), and in the \\?\ form (\\?\UNC\ for \\server\share) once it
// is long, so no limit of MAX_PATH letters applies. A device name and a path
// already in the \\?\ or \\.\ form are given as they are.
std::wstring SystemPath(std::string_view path);

// From this length of a full path on, SystemPath gives the \\?\ form: a
// folder's path must leave room for a 12-letter name below MAX_PATH.
constexpr std::size_t kLongPath = MAX_PATH - 12;

// The console's interrupts (Interrupts.cpp) remove these files, or name
// those kept.
extern TemporaryTable<wchar_t> temporaries;

// While one lives, an interrupt waits: a temporary file is created and
// registered as one step.
class InterruptsHeld {
  public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld &) = delete;
    InterruptsHeld &operator=(const InterruptsHeld &) = delete;
};

} // namespace quillon::windows
