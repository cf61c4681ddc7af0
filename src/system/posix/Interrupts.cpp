#include "system/System.h"
#include "system/posix/Posix.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace quillon {

namespace posix {

TemporaryTable<char, PATH_MAX> temporaries;

} // namespace posix

namespace {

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
    // Their slots are taken for good: the program ends here.
    posix::temporaries.RemoveAll([](const char *path) { ::unlink(path); });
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
