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

// Remembers path so an interrupt removes it; its slot, or -1 when none is
// free or the path is too long (the writer alone removes it then).
int RegisterTemporary(const std::wstring &path);
// Forgets the slot (-1 is ignored).
void ForgetTemporary(int slot);

// While one lives, an interrupt waits: a temporary file is created and
// registered as one step.
class TemporariesHeld {
  public:
    TemporariesHeld();
    ~TemporariesHeld();
    TemporariesHeld(const TemporariesHeld &) = delete;
    TemporariesHeld &operator=(const TemporariesHeld &) = delete;
};

} // namespace quillon::windows
