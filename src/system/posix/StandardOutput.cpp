#include "system/StandardOutputSide.h"
#include "system/System.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace quillon {

void OccupyClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is fd itself, since those below it are
        // open by now.
        const int opened = ::open("/dev/null", O_RDONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

namespace output {

void Prepare() {
    std::signal(SIGPIPE, SIG_IGN);
}

std::size_t WriteSome(const char *data, std::size_t size, int &error) {
    for (;;) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size);
        if (written > 0)
            return static_cast<std::size_t>(written);
        if (written < 0 && errno == EINTR)
            continue;
        error = written < 0 ? errno : EIO;
        return 0;
    }
}

int Close() {
    if (::close(STDOUT_FILENO) != 0 && errno != EINTR)
        return errno;
    return 0;
}

} // namespace output

void EndByBrokenPipe() {
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
    std::raise(SIGPIPE);
    std::_Exit(128 + SIGPIPE); // only if the signal could not end the program
}

} // namespace quillon
