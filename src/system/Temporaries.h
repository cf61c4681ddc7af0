// The temporary files the writer holds, as an interrupt sees them, and the
// names they are given; the same on every system. Each side keeps one table
// with the letters of its paths (char on POSIX, wchar_t on Windows) and
// removes its files its own way. Internal to the system side.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quillon {

// A table the interrupt reads without allocating or locking: it grows in
// blocks of slots linked by an atomic pointer, each block allocated by
// Register and never freed. A slot is taken by one compare-and-swap, given
// its texts while busy (so an interrupt passes it by), then published.
// Neither the number of files nor the length of a path has a limit but the
// memory.
template <typename Char> class TemporaryTable {
    struct Slot;

  public:
    // A file's place in the table; null for none.
    using Place = Slot *;

    TemporaryTable() = default;
    TemporaryTable(const TemporaryTable &) = delete;
    TemporaryTable &operator=(const TemporaryTable &) = delete;

    // Remembers temp, the temporary file of the file shown (as the user
    // named it), so an interrupt removes temp. Throws std::bad_alloc, and
    // only that. Safe from any thread.
    Place Register(std::basic_string_view<Char> temp, std::basic_string_view<Char> shown) {
        // Everything is allocated before a slot is taken: a busy slot is
        // filled by copying alone.
        const std::size_t size = temp.size() + 1 + shown.size() + 1;
        auto texts = std::make_unique<Char[]>(size);
        std::char_traits<Char>::copy(texts.get(), temp.data(), temp.size());
        std::char_traits<Char>::copy(texts.get() + temp.size() + 1, shown.data(), shown.size());
        for (Block *block = &first_;;) {
            for (auto &slot : block->slots) {
                int free = kFree;
                if (slot.state.compare_exchange_strong(free, kBusy)) {
                    std::unique_ptr<Char[]> old(slot.texts);
                    slot.texts = texts.release();
                    slot.shownAt = temp.size() + 1;
                    slot.state.store(kLive);
                    return &slot;
                }
            }
            Block *next = block->next.load();
            if (!next) {
                auto fresh = std::make_unique<Block>();
                if (block->next.compare_exchange_strong(next, fresh.get()))
                    next = fresh.release(); // kept for good: an interrupt may walk it
            }
            block = next;
        }
    }

    // From now on an interrupt keeps the file and names it instead of
    // removing it: it holds the only whole copy. False when an interrupt has
    // taken the slot already (it removes the file; the program is ending).
    bool Keep(Place place) {
        int live = kLive;
        return place && place->state.compare_exchange_strong(live, kKept);
    }

    // Forgets the place (null is ignored). False when an interrupt has taken
    // it already, and so removes the file or names it. Safe from any thread.
    bool Forget(Place place) {
        if (!place)
            return true;
        int live = kLive;
        if (place->state.compare_exchange_strong(live, kFree))
            return true;
        int kept = kKept;
        return place->state.compare_exchange_strong(kept, kFree);
    }

    // For the interrupt, which ends the program: takes every published slot
    // for good, calls remove(temp) for those to remove and name(temp, shown)
    // for those kept. Allocates nothing, takes no lock.
    template <typename Remove, typename Name> void TakeAll(Remove remove, Name name) {
        for (Block *block = &first_; block; block = block->next.load()) {
            for (auto &slot : block->slots) {
                int live = kLive;
                int kept = kKept;
                if (slot.state.compare_exchange_strong(live, kTaken))
                    remove(static_cast<const Char *>(slot.texts));
                else if (slot.state.compare_exchange_strong(kept, kTaken))
                    name(static_cast<const Char *>(slot.texts),
                         static_cast<const Char *>(slot.texts + slot.shownAt));
            }
        }
    }

  private:
    enum SlotState : int { kFree, kBusy, kLive, kKept, kTaken };
    static constexpr int kBlockSlots = 64;

    struct Slot {
        std::atomic<int> state{kFree};
        Char *texts = nullptr; // temp, NUL, shown, NUL
        std::size_t shownAt = 0;
    };
    // Nothing is freed, not even at the program's end: an interrupt may come
    // while the program ends.
    struct Block {
        Slot slots[kBlockSlots];
        std::atomic<Block *> next{nullptr};
    };
    static_assert(std::atomic<int>::is_always_lock_free);
    static_assert(std::atomic<Block *>::is_always_lock_free);

    Block first_;
};

// stem followed by six random letters and digits: the name of a temporary
// file. processId seeds this thread's letters on its first call, so two
// programs started at once differ even where the system's random device
// does not.
std::string TemporaryName(const std::string &stem, std::uint64_t processId);

} // namespace quillon
