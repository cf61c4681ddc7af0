// The temporary files the writer holds, as an interrupt sees them, and the
// names they are given; the same on every system. Each side keeps one table
// with the letters of its paths (char on POSIX, wchar_t on Windows) and its
// longest path, and removes its files its own way. Internal to the system
// side.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

// A table of fixed size, so the interrupt that removes the files neither
// allocates nor locks: a slot is taken by one compare-and-swap, filled, then
// published as live. Paths of up to kLength letters with the final NUL.
template <typename Char, std::size_t kLength> class TemporaryTable {
  public:
    static constexpr int kSlots = 256;

    // Remembers path so an interrupt removes it; returns its slot, or -1 when
    // the path is too long or every slot is taken (the file is then only
    // removed by the writer). Safe from any thread.
    int Register(std::basic_string_view<Char> path) {
        if (path.size() + 1 > kLength)
            return -1;
        for (int i = 0; i < kSlots; ++i) {
            int free = kFree;
            if (slots_[i].state.compare_exchange_strong(free, kBusy)) {
                std::char_traits<Char>::copy(slots_[i].path, path.data(), path.size());
                slots_[i].path[path.size()] = Char();
                slots_[i].state.store(kLive, std::memory_order_release);
                return i;
            }
        }
        return -1;
    }

    // Forgets the slot (-1 is ignored). Safe from any thread.
    void Forget(int slot) {
        if (slot < 0)
            return;
        int live = kLive;
        // An interrupt that has taken the slot already keeps it.
        slots_[slot].state.compare_exchange_strong(live, kFree);
    }

    // For the interrupt, which ends the program: takes every live slot for
    // good and calls remove with its path. Allocates nothing, takes no lock.
    template <typename Remove> void RemoveAll(Remove remove) {
        for (auto &slot : slots_) {
            int live = kLive;
            if (slot.state.compare_exchange_strong(live, kBusy))
                remove(static_cast<const Char *>(slot.path));
        }
    }

  private:
    enum SlotState : int { kFree, kBusy, kLive };

    struct Slot {
        std::atomic<int> state{kFree};
        Char path[kLength];
    };
    static_assert(std::atomic<int>::is_always_lock_free);

    Slot slots_[kSlots];
};

// stem followed by six random letters and digits: the name of a temporary
// file. processId seeds this thread's letters on its first call, so two
// programs started at once differ even where the system's random device
// does not.
std::string TemporaryName(const std::string &stem, std::uint64_t processId);

} // namespace quillon
