// A task held for rewriting in place: an advisory lock (flock) on the file
// from its first read to the end of its rewrite.
#include "system/Errors.h"
#include "system/System.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

namespace {

bool SameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SameContent(const struct stat &a, const struct stat &b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

} // namespace

struct TaskLock::Side {
    std::string path;
    int fd = -1; // the file as it was opened, locked when regular
    bool regular = false;
    struct stat locked {}; // the file when the lock was taken

    ~Side() { Close(); }
    void Close() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    [[noreturn]] void Fail(int error) {
        Close();
        throw FileOpenError(path, std::strerror(error));
    }
};

TaskLock::TaskLock(const std::string &path, const std::function<void()> &waiting)
    : side_(std::make_unique<Side>()) {
    Side &side = *side_;
    side.path = path;
    bool told = false;
    for (;;) {
        // A FIFO or device is only looked at: opening one may wait, or do
        // something of its own.
        struct stat named {};
        if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode))
            return;
        // Without O_NONBLOCK a FIFO put in its place meanwhile would hold
        // the open until a writer comes.
        side.Close();
        side.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (side.fd < 0)
            side.Fail(errno);
        if (::fstat(side.fd, &side.locked) != 0)
            side.Fail(errno);
        if (!S_ISREG(side.locked.st_mode)) {
            side.Close();
            return;
        }
        (void)::fcntl(side.fd, F_SETFL, ::fcntl(side.fd, F_GETFL) & ~O_NONBLOCK);
        side.regular = true;
        if (::flock(side.fd, LOCK_EX | LOCK_NB) != 0) {
            // A file system without these locks: rewritten unlocked, as
            // before there were any.
            if (errno != EWOULDBLOCK)
                return;
            if (!told && waiting)
                waiting();
            told = true;
            int result;
            while ((result = ::flock(side.fd, LOCK_EX)) != 0 && errno == EINTR) {
            }
            if (result != 0)
                side.Fail(errno);
        }
        // The run that held the lock may have put a new file in its place;
        // that one is what there is to read now.
        struct stat now {};
        if (::fstat(side.fd, &side.locked) != 0)
            side.Fail(errno);
        if (::stat(path.c_str(), &now) == 0 && SameFile(now, side.locked))
            return;
    }
}

TaskLock::~TaskLock() = default;

bool TaskLock::IsRegular() const {
    return side_->regular;
}

std::FILE *TaskLock::OpenForReading() const {
    Side &side = *side_;
    // A second descriptor of the same open file: the lock stays with the
    // first whatever the reader does.
    const int fd = ::fcntl(side.fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        throw FileOpenError(side.path, std::strerror(errno));
    std::FILE *file = ::lseek(fd, 0, SEEK_SET) == 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!file) {
        const int error = errno;
        ::close(fd);
        throw FileOpenError(side.path, std::strerror(error));
    }
    return file;
}

bool TaskLock::Unchanged() const {
    const Side &side = *side_;
    struct stat named {
    }, now{};
    return ::stat(side.path.c_str(), &named) == 0 && ::fstat(side.fd, &now) == 0 &&
           SameFile(named, side.locked) && SameFile(now, side.locked) &&
           SameContent(now, side.locked);
}

} // namespace quillon
