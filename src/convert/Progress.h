// The line on standard error that tells how far a run of several tasks has
// come: "[DONE/TOTAL] TASK", drawn over itself.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace quillon {

class Progress {
  public:
    // on: draw the line at all; total: the tasks of the run.
    Progress(std::ostream &err, bool on, std::size_t total) : err_(err), on_(on), total_(total) {}
    bool On() const { return on_; }
    // Shows that done tasks are finished and task is under way.
    void Show(std::size_t done, const std::string &task);
    // Takes the line away, so a message can stand where it was.
    void Clear();

  private:
    std::ostream &err_;
    bool on_;
    std::size_t total_;
    bool drawn_ = false;
};

} // namespace quillon
