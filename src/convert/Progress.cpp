/*
 * Redraws one status line in place: a carriage return and an erase sequence replace the old text,
 * flushed because no newline follows.
 */
#include "convert/Progress.h"

#include "system/Paths.h"

#include <ostream>

namespace quillon {

void Progress::Show(std::size_t done, const std::string &task) {
    if (!on_)
        return;
    err_ << "\r\033[K[" << done << '/' << total_ << "] " << ShownText(task) << std::flush;
    drawn_ = true;
}

void Progress::Clear() {
    if (on_ && drawn_) {
        err_ << "\r\033[K";
        drawn_ = false;
    }
}

} // namespace quillon
