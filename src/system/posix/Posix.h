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

// Held by a thread, with the interrupts blocked on it, from just before it
// creates a temporary file until the file is in the table. An interrupt
// taken on another thread meanwhile waits until every such thread is done,
// so no file is created that the interrupt cannot see. Making() is false
// when an interrupt has begun: the program is ending, create nothing.
class TemporaryBeingMade {
  public:
    TemporaryBeingMade();
    ~TemporaryBeingMade();
    TemporaryBeingMade(const TemporaryBeingMade &) = delete;
    TemporaryBeingMade &operator=(const TemporaryBeingMade &) = delete;
    bool Making() const { return making_; }

  private:
    bool making_;
};

} // namespace quillon::posix
