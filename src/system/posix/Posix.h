// What the POSIX side shares inside itself: the temporary files an interrupt
// removes. Internal to the system side.
#pragma once

#include "system/Temporaries.h"

#include <climits>

namespace quillon::posix {

// Paths shorter than PATH_MAX bytes; the interrupts (Interrupts.cpp) remove
// them.
extern TemporaryTable<char, PATH_MAX> temporaries;

} // namespace quillon::posix
