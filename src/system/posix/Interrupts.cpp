#include "system/System.h"
#include "system/posix/Temporaries.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace quillon {

namespace {

// A fixed table, so the handler neither allocates nor locks: a slot is taken
// by one compare-and-swap, filled, then published as live.
enum SlotState : int { kFree, kBusy, kLive };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

constexpr int kSlots = 256;
Slot slots[kSlots];
static_assert(std::atomic<int>::is_always_lock_free);

struct Interrupt {
    int signal;
    const char *name;
    char line[320]; // "PROGRAM: interrupted (SIGxxx)\n", made beforehand
    std::size_t length;
};

Interrupt interrupts[] = {
    {SIGINT, "SIGINT", {}, 0},
    {SIGTERM, "SIGTERM", {}, 0},
    {SIGHUP, "SIGHUP", {}, 0},
};

void OnInterrupt(int signal) {
    for (auto &slot : slots) {
        int live = kLive;
        // Taken for good: the program ends here.
        if (slot.state.compare_exchange_strong(live, kBusy))
            ::unlink(slot.path);
    }
    for (const auto &interrupt : interrupts) {
        if (interrupt.signal == signal && interrupt.length > 0) {
            const char *text = interrupt.line;
            std::size_t left = interrupt.length;
            while (left > 0) {
                const ssize_t n = ::write(STDERR_FILENO, text, left);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                text += n;
                left -= static_cast<std::size_t>(n);
            }
        }
    }
    // The disposition went back to the default when the handler was entered
    // (SA_RESETHAND); raised again and unblocked, the signal ends the program
    // with its usual status.
    ::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::raise(signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

} // namespace

namespace posix {

int RegisterTemporary(const char *path) {
    const std::size_t size = std::strlen(path) + 1;
    if (size > PATH_MAX)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int free = kFree;
        if (slots[i].state.compare_exchange_strong(free, kBusy)) {
            std::memcpy(slots[i].path, path, size);
            slots[i].state.store(kLive, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

void ForgetTemporary(int slot) {
    if (slot < 0)
        return;
    int live = kLive;
    // An interrupt that has taken the slot already keeps it.
    slots[slot].state.compare_exchange_strong(live, kFree);
}

} // namespace posix

void RemoveTemporariesOnSignals(const char *program) {
    for (auto &interrupt : interrupts) {
        interrupt.length = 0;
        if (program) {
            std::string line = std::string(program) + ": interrupted (" + interrupt.name + ")\n";
            if (line.size() > sizeof interrupt.line)
                line = std::string("interrupted (") + interrupt.name + ")\n";
            std::memcpy(interrupt.line, line.data(), line.size());
            interrupt.length = line.size();
        }
    }
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    // One handler at a time: a second signal waits until the first is done.
    for (const auto &interrupt : interrupts)
        sigaddset(&action.sa_mask, interrupt.signal);
    for (const auto &interrupt : interrupts) {
        struct sigaction old {};
        if (::sigaction(interrupt.signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue; // started ignored (nohup, a background job): stays so
        ::sigaction(interrupt.signal, &action, nullptr);
    }
}

} // namespace quillon
