// A few large buffers kept from one task for the next: a site or a folder of
// tasks would otherwise map, zero and unmap a few hundred KB for every task.
// The spares are shared by the process's threads under a lock (taken once a
// task), not kept per thread: the MinGW runtime frees a thread's storage
// before it destroys that thread's objects, so an object of its own per thread
// with a destructor crashes as the thread ends.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace quillon {

// Up to `Kept` owners (unique_ptr) of spare objects.
template <typename Owner, std::size_t Kept> class Spares {
  public:
    // A spare, or an empty owner when none is kept.
    Owner Take() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (spares_.empty())
            return Owner();
        Owner spare = std::move(spares_.back());
        spares_.pop_back();
        return spare;
    }
    // A spare, or a new one make() makes when none is kept.
    template <typename Make> Owner TakeOr(Make make) {
        if (Owner spare = Take())
            return spare;
        return make();
    }
    // Keeps owned for the next Take, unless enough are kept; it is freed then.
    void Give(Owner owned) {
        if (!owned)
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        if (spares_.size() < Kept)
            spares_.push_back(std::move(owned));
    }

  private:
    std::mutex mutex_;
    std::vector<Owner> spares_;
};

} // namespace quillon
