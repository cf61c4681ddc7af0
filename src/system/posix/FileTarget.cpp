// The writer's system side: what a path names, and the three ways of writing
// it (see DecideWrite).
#include "system/Errors.h"
#include "system/System.h"
#include "system/posix/Temporaries.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <random>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace quillon {

namespace {

std::atomic<void (*)()> beforeCopyHook{nullptr};

// The same limit the system puts on a path's links.
constexpr int kMaxLinks = 40;
constexpr std::size_t kCopyBuffer = 1 << 18;

// The folder part of path, with its final slash; empty for a bare name.
std::string FolderOf(const std::string &path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows the symbolic links at path to the file they finally name, which
// need not exist. False with error set on a loop or a path that cannot be
// looked at.
bool FollowLinks(std::string path, std::string &result, int &error) {
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                error = errno;
                return false;
            }
            break; // a dangling link: the file it names is created
        }
        if (!S_ISLNK(st.st_mode))
            break;
        if (hops == kMaxLinks) {
            error = ELOOP;
            return false;
        }
        std::string target(static_cast<std::size_t>(st.st_size) + 1, '\0');
        ssize_t n;
        while ((n = ::readlink(path.c_str(), target.data(), target.size())) >= 0 &&
               static_cast<std::size_t>(n) == target.size())
            target.resize(target.size() * 2);
        if (n < 0) {
            error = errno;
            return false;
        }
        target.resize(static_cast<std::size_t>(n));
        path = target.starts_with('/') ? target : FolderOf(path) + target;
    }
    result = path;
    return true;
}

FileKind KindOf(mode_t mode) {
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Device;
}

// Names of extended attributes, NUL-separated; empty where the file system
// has none. list is llistxattr or flistxattr bound to the file.
template <typename List> bool AttributeNames(List list, std::vector<char> &names) {
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0) {
            names.clear();
            return errno == ENOTSUP || errno == ENOSYS;
        }
        names.resize(static_cast<std::size_t>(size));
        if (size == 0)
            return true;
        const ssize_t got = list(names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

std::vector<std::string_view> Split(const std::vector<char> &names) {
    std::vector<std::string_view> result;
    for (std::size_t i = 0; i < names.size();) {
        const std::string_view name(names.data() + i);
        result.push_back(name);
        i += name.size() + 1;
    }
    return result;
}

// Gives fd exactly the extended attributes (ACLs among them) of the file at
// path; false when one cannot be read, set or removed.
bool CopyAttributes(const std::string &path, int fd) {
    std::vector<char> from;
    std::vector<char> onto;
    if (!AttributeNames([&](char *b, std::size_t s) { return ::llistxattr(path.c_str(), b, s); },
                        from) ||
        !AttributeNames([&](char *b, std::size_t s) { return ::flistxattr(fd, b, s); }, onto))
        return false;
    const auto wanted = Split(from);
    bool kept = true;
    // What the new file got on its own (a folder's default ACL) but the file
    // does not have goes.
    for (const auto name : Split(onto)) {
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
            ::fremovexattr(fd, std::string(name).c_str()) != 0)
            kept = false;
    }
    std::vector<char> value;
    for (const auto view : wanted) {
        const std::string name(view);
        ssize_t size = ::lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (size >= 0) {
            value.resize(static_cast<std::size_t>(size));
            size = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
        }
        if (size < 0 ||
            ::fsetxattr(fd, name.c_str(), value.data(), static_cast<std::size_t>(size), 0) != 0)
            kept = false;
    }
    return kept;
}

std::string RandomLetters() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}() ^
                                        (static_cast<std::uint64_t>(::getpid()) << 32)};
    std::string letters(6, ' ');
    for (auto &c : letters)
        c = kLetters[random() % (sizeof kLetters - 1)];
    return letters;
}

// Blocks the interrupts on this thread while it lives.
class InterruptsHeld {
  public:
    InterruptsHeld() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
        sigaddset(&set, SIGHUP);
        ::pthread_sigmask(SIG_BLOCK, &set, &saved_);
    }
    ~InterruptsHeld() { ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

  private:
    sigset_t saved_;
};

// Gives the temporary file fd the owner, group, attributes and mode of the
// file st describes at path, as far as it may, and notes in facts what it
// could not.
void TakeIdentity(int fd, const std::string &path, const struct stat &st, TargetFacts &facts) {
    struct stat made {};
    if (::fstat(fd, &made) != 0 || ((made.st_uid != st.st_uid || made.st_gid != st.st_gid) &&
                                    ::fchown(fd, st.st_uid, st.st_gid) != 0))
        facts.ownerKept = false;
    facts.attributesKept = CopyAttributes(path, fd);
    // Last, as a change of owner clears the set-ID bits; they stay only with
    // the owner and group they were given for.
    if (::fchmod(fd, st.st_mode & (facts.ownerKept ? 07777 : 01777)) != 0)
        facts.attributesKept = false;
}

// A stream connected to the socket at path; -1 with errno set on failure.
int ConnectSocket(const std::string &path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

void SyncFolder(const std::string &folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void SetBeforeCopyHook(void (*hook)()) {
    beforeCopyHook = hook;
}

FileTarget::FileTarget(const std::string &path, bool sync) : path_(path), sync_(sync) {
    if (path.empty())
        Fail(ENOENT);
    TargetFacts facts;
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device, FIFO, socket or folder, also behind links the system
        // alone can follow (/dev/stdout to a pipe).
        final_ = path;
        facts.kind = KindOf(st.st_mode);
    } else {
        const struct stat named = st;
        int error = 0;
        if (!FollowLinks(path, final_, error))
            Fail(error);
        if (::lstat(final_.c_str(), &st) == 0)
            facts.kind = KindOf(st.st_mode);
        else if (errno != ENOENT)
            Fail(errno);
        // A link only the system can follow (/proc/self/fd/N to a deleted
        // file) leads to no path that could be replaced.
        if (exists && (facts.kind == FileKind::Missing || st.st_dev != named.st_dev ||
                       st.st_ino != named.st_ino))
            Fail(ENOENT);
    }

    int refusal = EACCES;
    if (facts.kind == FileKind::Regular) {
        if (::faccessat(AT_FDCWD, final_.c_str(), W_OK, AT_EACCESS) != 0) {
            facts.writable = false;
            refusal = errno;
        }
        facts.manyLinks = st.st_nlink > 1;
    }
    if (facts.kind == FileKind::Missing || (facts.kind == FileKind::Regular && facts.writable)) {
        // A new file gets what the folder and the umask give it; a
        // replacement starts private and takes the old file's identity.
        const bool fresh = facts.kind == FileKind::Missing;
        const int error = MakeTemporary(FolderOf(final_) + ".quillon-", fresh ? 0666 : 0600);
        if (error != 0)
            Fail(error);
        if (!fresh)
            TakeIdentity(fd_, final_, st, facts);
    }

    way_ = DecideWrite(facts);
    switch (way_) {
    case WriteWay::Folder:
        Fail(EISDIR);
    case WriteWay::ReadOnly:
        Fail(refusal);
    case WriteWay::Direct:
        socket_ = facts.kind == FileKind::Socket;
        fd_ = socket_ ? ConnectSocket(final_)
                      : ::open(final_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0)
            Fail(errno);
        break;
    case WriteWay::CopyInto:
        dropSetIds_ = !facts.ownerKept;
        break;
    case WriteWay::Replace:
        break;
    }
}

int FileTarget::MakeTemporary(const std::string &stem, unsigned mode) {
    // Interrupts wait until the file is registered, so none is left between.
    InterruptsHeld held;
    for (int tries = 0; tries < 100; ++tries) {
        std::string name = stem + RandomLetters();
        fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            temp_ = std::move(name);
            slot_ = posix::RegisterTemporary(temp_.c_str());
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

FileTarget::~FileTarget() {
    Discard();
}

void FileTarget::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    posix::ForgetTemporary(slot_);
    slot_ = -1;
}

void FileTarget::Fail(int error) {
    Discard();
    throw FileCreateError(path_, std::strerror(error));
}

void FileTarget::Write(const char *data, std::size_t size) {
    if (fd_ < 0)
        Fail(EBADF);
    while (size > 0) {
        const ssize_t written =
            socket_ ? ::send(fd_, data, size, MSG_NOSIGNAL) : ::write(fd_, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            Fail(errno);
        if (written == 0)
            Fail(EIO);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void FileTarget::Commit() {
    if (fd_ < 0)
        Fail(EBADF);
    switch (way_) {
    case WriteWay::Direct: {
        // A pipe or a terminal cannot be synced, and need not be.
        if (sync_ && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
            Fail(errno);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR)
            Fail(errno);
        return;
    }
    case WriteWay::Replace: {
        // The bytes reach the disk before the name does, so a crash leaves
        // the earlier file or the whole new one, never a part.
        if (sync_ && ::fsync(fd_) != 0)
            Fail(errno);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR)
            Fail(errno);
        if (::rename(temp_.c_str(), final_.c_str()) != 0)
            Fail(errno);
        temp_.clear();
        posix::ForgetTemporary(slot_);
        slot_ = -1;
        if (sync_)
            SyncFolder(FolderOf(final_));
        return;
    }
    case WriteWay::CopyInto:
        CopyIntoTarget();
        return;
    case WriteWay::ReadOnly:
    case WriteWay::Folder:
        break;
    }
    Fail(EBADF);
}

void FileTarget::CopyIntoTarget() {
    // The whole new content is safe beside the file before the file is
    // touched.
    if (sync_ && ::fsync(fd_) != 0)
        Fail(errno);
    if (auto hook = beforeCopyHook.load())
        hook();
    int out = ::open(final_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (out < 0)
        Fail(errno);
    if (::ftruncate(out, 0) != 0) {
        const int error = errno;
        ::close(out);
        Fail(error);
    }
    // From here the temporary file is the only whole copy: neither an error
    // nor an interrupt removes it.
    posix::ForgetTemporary(slot_);
    slot_ = -1;
    auto lost = [&](int error) {
        if (out >= 0)
            ::close(out);
        ::close(fd_);
        fd_ = -1;
        std::string reason = std::strerror(error);
        reason += "; the old content is lost, the whole new content is in " + temp_;
        temp_.clear();
        throw FileCreateError(path_, reason);
    };
    if (dropSetIds_) {
        struct stat st {};
        if (::fstat(out, &st) == 0 && (st.st_mode & 06000))
            (void)::fchmod(out, st.st_mode & 01777);
    }
    const auto buffer = std::make_unique_for_overwrite<char[]>(kCopyBuffer);
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(fd_, buffer.get(), kCopyBuffer, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            lost(errno);
        if (got == 0)
            break;
        offset += got;
        const char *data = buffer.get();
        std::size_t left = static_cast<std::size_t>(got);
        while (left > 0) {
            const ssize_t written = ::write(out, data, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                lost(written < 0 ? errno : EIO);
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    if (sync_ && ::fsync(out) != 0)
        lost(errno);
    const int fd = out;
    out = -1;
    if (::close(fd) != 0 && errno != EINTR)
        lost(errno);
    ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
    temp_.clear();
}

} // namespace quillon
