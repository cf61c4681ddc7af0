// What the POSIX side shares inside itself: the temporary files an interrupt
// removes, and the signals that are interrupts. Internal to the system side.
#pragma once

#include "system/Temporaries.h"

#include <csignal>

namespace quillon::posix {

// The interrupts (Interrupts.cpp) remove these files, or name those kept.
extern TemporaryTable<char> temporaries;

// Adds to set every signal that removes the temporary files.
void AddInterruptSignals(sigset_t &set);

} // namespace quillon::posix
