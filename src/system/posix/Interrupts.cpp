#include "system/System.h"
#include "system/posix/Posix.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace quillon {

namespace posix {

TemporaryTable<char> temporaries;

namespace {

// Threads between creating a temporary file and registering it, and whether
// an interrupt has begun. Both sequentially consistent: either the interrupt
// sees the thread counted and waits for it, or the thread sees the interrupt
// and creates nothing.
std::atomic<int> beingMade{0};
std::atomic<bool> ending{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

} // namespace

TemporaryBeingMade::TemporaryBeingMade() {
    beingMade.fetch_add(1);
    making_ = !ending.load();
}

TemporaryBeingMade::~TemporaryBeingMade() {
    beingMade.fetch_sub(1);
}

} // namespace posix

namespace {

// The signals that end the program with the temporary files removed: those
// whose default is to end it, but for SIGKILL and the crash signals (SIGSEGV,
// SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS), which the sanitizers
// and debuggers own. SIGXFSZ is on the list, yet FileSizeLimitAsError
// ignores it so that a write past the size limit fails like a full disk:
// from then on a SIGXFSZ sent by kill is ignored too, and leaves nothing.
struct Interrupt {
    int signal;
    const char *name;
};

constexpr Interrupt kInterrupts[] = {
    {SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"},   {SIGQUIT, "SIGQUIT"},
    {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"}, {SIGVTALRM, "SIGVTALRM"},
    {SIGPROF, "SIGPROF"}, {SIGXCPU, "SIGXCPU"}, {SIGXFSZ, "SIGXFSZ"},
};

// "PROGRAM: " when there is a program, with the room the handler needs.
char prefix[256];
std::size_t prefixLength = 0;
bool quiet = true;

// Lines for standard error put together without allocating: written out
// when the buffer fills and at each line's end.
class Line {
  public:
    Line &operator<<(const char *text) {
        for (; *text; ++text) {
            if (length_ == sizeof buffer_)
                Flush();
            buffer_[length_++] = *text;
        }
        return *this;
    }
    void Flush() {
        const char *text = buffer_;
        std::size_t left = length_;
        length_ = 0;
        while (left > 0) {
            const ssize_t n = ::write(STDERR_FILENO, text, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            text += n;
            left -= static_cast<std::size_t>(n);
        }
    }

  private:
    char buffer_[1024];
    std::size_t length_ = 0;
};

// Set by the first interrupt, which ends the program.
std::atomic<bool> handling{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnInterrupt(int signal) {
    // A second interrupt, on another thread or a second signal (timeout(1)
    // sends one to the program and one to its group), waits for the first
    // to clean up and end the program: with the handler reset at entry
    // instead, it would end the program before the files are removed.
    if (handling.exchange(true))
        for (;;)
            ::pause();
    const int savedErrno = errno;
    // Files being made on other threads reach the table first. The wait is
    // bounded: a thread that waits for a lock this thread was interrupted
    // holding (the allocator's) would never get there.
    posix::ending.store(true);
    timespec start{}, now{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    while (posix::beingMade.load() != 0 && ::clock_gettime(CLOCK_MONOTONIC, &now) == 0 &&
           now.tv_sec - start.tv_sec < 2) {
    }
    // Their slots are taken for good: the program ends here.
    posix::temporaries.TakeAll([](const char *temp) { ::unlink(temp); },
                               [](const char *temp, const char *shown) {
                                   if (quiet)
                                       return;
                                   Line line;
                                   line << prefix << "the whole new content of " << shown
                                        << " is in " << temp << "\n";
                                   line.Flush();
                               });
    if (!quiet) {
        for (const auto &interrupt : kInterrupts) {
            if (interrupt.signal == signal) {
                Line line;
                line << prefix << "interrupted (" << interrupt.name << ")\n";
                line.Flush();
            }
        }
    }
    // Back to the default, raised again and unblocked, the signal ends the
    // program with its usual status.
    ::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::raise(signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    errno = savedErrno;
}

} // namespace

namespace posix {

void AddInterruptSignals(sigset_t &set) {
    for (const auto &interrupt : kInterrupts)
        sigaddset(&set, interrupt.signal);
}

} // namespace posix

void RemoveTemporariesOnSignals(const char *program) {
    quiet = program == nullptr;
    prefixLength = 0;
    if (program) {
        const std::size_t length = std::strlen(program);
        // A name too long for its place is left out.
        if (length + 3 <= sizeof prefix) {
            std::memcpy(prefix, program, length);
            std::memcpy(prefix + length, ": ", 3);
            prefixLength = length + 2;
        }
    }
    prefix[prefixLength] = '\0';
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = 0;
    sigemptyset(&action.sa_mask);
    // One handler at a time on a thread: a second signal waits until the
    // first is done (on another thread, see OnInterrupt).
    posix::AddInterruptSignals(action.sa_mask);
    for (const auto &interrupt : kInterrupts) {
        struct sigaction old {};
        if (::sigaction(interrupt.signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue; // started ignored (nohup, a background job): stays so
        ::sigaction(interrupt.signal, &action, nullptr);
    }
}

} // namespace quillon
