// The writer's system side: what a path names, and the three ways of writing
// it (see DecideWrite).
#include "system/CopyInto.h"
#include "system/Errors.h"
#include "system/Paths.h"
#include "system/System.h"
#include "system/posix/Posix.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <pthread.h>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>
#ifdef __linux__
#include <linux/fs.h>
#endif

namespace quillon {

namespace {

// The same limit the system puts on a path's links.
constexpr int kMaxLinks = 40;

// The folder part of path, with its final slash; empty for a bare name.
std::string FolderOf(const std::string &path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// FollowLinks' error for a link it will not follow (see MayFollow).
constexpr int kForeignLink = -1;

// The kernel's rule for the links it follows itself: in a sticky folder that
// anyone may write in (/tmp), a link is followed only when it belongs to the
// folder's owner or to the one who follows it; anyone else's may have been
// planted there to turn a write elsewhere.
bool MayFollow(const std::string &path, const struct stat &link) {
    if (link.st_uid == ::geteuid())
        return true;
    const std::string folder = FolderOf(path);
    struct stat st {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0)
        return false;
    const bool shared = (st.st_mode & S_ISVTX) && (st.st_mode & S_IWOTH);
    return !shared || link.st_uid == st.st_uid;
}

// Follows the symbolic links at path to the file they finally name, which
// need not exist. False with error set on a loop or a path that cannot be
// looked at, and with error kForeignLink on a link MayFollow refuses.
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
        if (!MayFollow(path, st)) {
            error = kForeignLink;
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

// Gives fd the file flags of the file at path (chattr's) that a new file
// can take, one by one, as far as the file system has them; where it has
// none (tmpfs, overlayfs) nothing is carried and nothing fails. Immutable
// and append-only are never carried: the file could not be replaced. fd is
// still empty, as no-copy-on-write wants.
void CarryFileFlags(const std::string &path, int fd) {
#ifdef FS_IOC_GETFLAGS
    constexpr int kCarried =
        FS_NODUMP_FL | FS_NOATIME_FL | FS_SYNC_FL | FS_NOCOW_FL | FS_COMPR_FL | FS_NOCOMP_FL;
    const int old = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (old < 0)
        return;
    int from = 0;
    int onto = 0;
    if (::ioctl(old, FS_IOC_GETFLAGS, &from) == 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &onto) == 0) {
        for (int bit = 1; bit != 0; bit = static_cast<int>(static_cast<unsigned>(bit) << 1)) {
            if (!(kCarried & bit) || (from & bit) == (onto & bit))
                continue;
            int wanted = onto ^ bit;
            if (::ioctl(fd, FS_IOC_SETFLAGS, &wanted) == 0)
                onto = wanted;
        }
    }
    ::close(old);
#else
    (void)path;
    (void)fd;
#endif
}

// Blocks the interrupts on this thread while it lives.
class InterruptsHeld {
  public:
    InterruptsHeld() {
        sigset_t set;
        sigemptyset(&set);
        posix::AddInterruptSignals(set);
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
    CarryFileFlags(path, fd);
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

// An open descriptor, closed when it goes. Each call gives 0 or the errno of
// the failure.
class File {
  public:
    File() = default;
    explicit File(int fd, bool socket = false) : fd_(fd), socket_(socket) {}
    File(File &&other) noexcept : fd_(std::exchange(other.fd_, -1)), socket_(other.socket_) {}
    File &operator=(File &&other) noexcept {
        if (this != &other) {
            Close();
            fd_ = std::exchange(other.fd_, -1);
            socket_ = other.socket_;
        }
        return *this;
    }
    ~File() { Close(); }

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }

    int Sync() { return ::fsync(fd_) == 0 ? 0 : errno; }

    // Writes all of data; to a socket with send, so a reader gone away is
    // EPIPE and no SIGPIPE.
    int WriteAll(const char *data, std::size_t size) {
        while (size > 0) {
            const ssize_t written =
                socket_ ? ::send(fd_, data, size, MSG_NOSIGNAL) : ::write(fd_, data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                return errno;
            if (written == 0)
                return EIO;
            data += written;
            size -= static_cast<std::size_t>(written);
        }
        return 0;
    }

    int ReadAt(std::uint64_t offset, char *buffer, std::size_t size, std::size_t &got) {
        for (;;) {
            const ssize_t n = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return errno;
            got = static_cast<std::size_t>(n);
            return 0;
        }
    }

    // Closed even when it fails; an interrupted close counts as done.
    int Close() {
        if (fd_ < 0)
            return 0;
        if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR)
            return errno;
        return 0;
    }

  private:
    int fd_ = -1;
    bool socket_ = false;
};

} // namespace

struct FileTarget::Side {
    std::string path;        // as the caller named it, for messages
    std::string finalPath;   // the file the links finally name
    std::string temp;        // the temporary file beside it, while there is one
    File file;               // the temporary file, or the target when direct
    File target;             // CopyInto: the file itself, opened when it was looked at
    struct stat targetId {}; // ... and what lstat found there then
    // The temporary file's place among those an interrupt removes, or keeps
    // (kept) once it is the only whole copy.
    TemporaryTable<char>::Place slot = nullptr;
    bool kept = false;
    bool sync = true;
    bool dropSetIds = false; // owner or group cannot be kept

    static constexpr int kInterrupted = EINTR;

    ~Side() { Discard(); }

    // Creates and registers the temporary file stem + 6 letters; 0, or the
    // errno of the failure.
    int MakeTemporary(const std::string &stem, unsigned mode) {
        // Interrupts wait until the file is registered, so none is left
        // between: on this thread they are held, on the others they wait
        // for it.
        InterruptsHeld held;
        const posix::TemporaryBeingMade making;
        if (!making.Making())
            return EINTR; // the program is ending
        for (int tries = 0; tries < 100; ++tries) {
            std::string name = TemporaryName(stem, static_cast<std::uint64_t>(::getpid()));
            const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0) {
                file = File(fd);
                temp = std::move(name);
                try {
                    slot = posix::temporaries.Register(temp, ShownText(path));
                } catch (const std::bad_alloc &) {
                    Discard(); // an interrupt could not remove it
                    return ENOMEM;
                }
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    // False when an interrupt has taken the place already.
    bool ForgetTemporary() {
        const bool mine = posix::temporaries.Forget(slot);
        slot = nullptr;
        kept = false;
        return mine;
    }

    void Discard() {
        file.Close();
        target.Close();
        if (kept) {
            // Forgotten first: an interrupt that took it first has named it,
            // so it stays.
            if (ForgetTemporary() && !temp.empty())
                ::unlink(temp.c_str());
            temp.clear();
            return;
        }
        if (!temp.empty()) {
            ::unlink(temp.c_str());
            temp.clear();
        }
        ForgetTemporary();
    }

    static std::string Reason(int error) { return std::strerror(error); }

    [[noreturn]] void Fail(int error) {
        Discard();
        throw FileCreateError(path, Reason(error));
    }

    [[noreturn]] void Refuse(const std::string &reason) {
        Discard();
        throw FileCreateError(path, reason);
    }

    // Opens the file a CopyInto write goes into, once, by the name the links
    // led to: never through a link put there since, and only when it is
    // still the regular file that was looked at.
    void OpenTargetNow() {
        target = File(::open(finalPath.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        if (!target.IsOpen())
            Fail(errno);
        struct stat st {};
        if (::fstat(target.Descriptor(), &st) != 0)
            Fail(errno);
        if (!S_ISREG(st.st_mode) || st.st_dev != targetId.st_dev || st.st_ino != targetId.st_ino)
            Refuse("replaced by another file while it was opened; not rewritten");
    }

    // The rest of what CopyIntoTarget asks.
    bool KeepTemporary() {
        kept = posix::temporaries.Keep(slot);
        return kept;
    }

    // The file opened with the target, never again by its name: a link or
    // another file put under that name since is not written.
    int OpenTarget(File &into) {
        struct stat st {};
        if (::fstat(target.Descriptor(), &st) != 0)
            return errno;
        // No name leads to it any more: the new content would be lost in it.
        if (!S_ISREG(st.st_mode) || st.st_nlink == 0)
            return ENOENT;
        into = std::move(target);
        if (::ftruncate(into.Descriptor(), 0) != 0) {
            const int error = errno;
            into.Close();
            return error;
        }
        return 0;
    }

    void DropSetIds(File &target) const {
        struct stat st {};
        if (dropSetIds && ::fstat(target.Descriptor(), &st) == 0 && (st.st_mode & 06000))
            (void)::fchmod(target.Descriptor(), st.st_mode & 01777);
    }
};

FileTarget::FileTarget(const std::string &path, bool sync) : side_(std::make_unique<Side>()) {
    Side &side = *side_;
    side.path = path;
    side.sync = sync;
    if (path.empty())
        side.Fail(ENOENT);
    if (const auto named = DescriptorNamed(path)) {
        // Written through that descriptor, at its own offset and in its own
        // append mode, as a shell's redirection set it up; never replaced
        // by the name, which leads to the file behind it.
        side.finalPath = path;
        const int fd = ::fcntl(*named, F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            side.Fail(errno);
        struct stat st {};
        side.file = File(fd, ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode));
        way_ = WriteWay::Direct;
        return;
    }
    TargetFacts facts;
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device, FIFO, socket or folder, also behind links the system
        // alone can follow (/dev/stdout to a pipe).
        side.finalPath = path;
        facts.kind = KindOf(st.st_mode);
    } else {
        const struct stat named = st;
        int error = 0;
        if (!FollowLinks(path, side.finalPath, error)) {
            if (error == kForeignLink)
                side.Refuse("a link in a shared folder, owned by another user; not followed");
            side.Fail(error);
        }
        if (::lstat(side.finalPath.c_str(), &st) == 0)
            facts.kind = KindOf(st.st_mode);
        else if (errno != ENOENT)
            side.Fail(errno);
        // A link only the system can follow (/proc/self/fd/N to a deleted
        // file) leads to no path that could be replaced.
        if (exists && (facts.kind == FileKind::Missing || st.st_dev != named.st_dev ||
                       st.st_ino != named.st_ino))
            side.Fail(ENOENT);
    }

    int refusal = EACCES;
    if (facts.kind == FileKind::Regular) {
        if (::faccessat(AT_FDCWD, side.finalPath.c_str(), W_OK, AT_EACCESS) != 0) {
            facts.writable = false;
            refusal = errno;
        }
        facts.manyLinks = st.st_nlink > 1;
    }
    if (facts.kind == FileKind::Missing || (facts.kind == FileKind::Regular && facts.writable)) {
        // A new file gets what the folder and the umask give it; a
        // replacement starts private and takes the old file's identity.
        const bool fresh = facts.kind == FileKind::Missing;
        const int error =
            side.MakeTemporary(FolderOf(side.finalPath) + ".quillon-", fresh ? 0666 : 0600);
        if (error != 0)
            side.Fail(error);
        if (!fresh)
            TakeIdentity(side.file.Descriptor(), side.finalPath, st, facts);
    }

    way_ = DecideWrite(facts);
    switch (way_) {
    case WriteWay::Folder:
        side.Fail(EISDIR);
    case WriteWay::ReadOnly:
        side.Fail(refusal);
    case WriteWay::Direct:
        if (facts.kind == FileKind::Socket)
            side.file = File(ConnectSocket(side.finalPath), true);
        else
            side.file = File(::open(side.finalPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
        if (!side.file.IsOpen())
            side.Fail(errno);
        break;
    case WriteWay::CopyInto:
        side.dropSetIds = !facts.ownerKept;
        side.targetId = st;
        side.OpenTargetNow();
        break;
    case WriteWay::Replace:
        break;
    }
}

FileTarget::~FileTarget() = default;

void FileTarget::Write(const char *data, std::size_t size) {
    Side &side = *side_;
    if (!side.file.IsOpen())
        side.Fail(EBADF);
    if (const int error = side.file.WriteAll(data, size); error != 0)
        side.Fail(error);
}

void FileTarget::Commit() {
    Side &side = *side_;
    if (!side.file.IsOpen())
        side.Fail(EBADF);
    switch (way_) {
    case WriteWay::Direct: {
        // A pipe or a terminal cannot be synced, and need not be.
        if (side.sync) {
            const int error = side.file.Sync();
            if (error != 0 && error != EINVAL && error != EROFS && error != ENOTSUP)
                side.Fail(error);
        }
        if (const int error = side.file.Close(); error != 0)
            side.Fail(error);
        return;
    }
    case WriteWay::Replace: {
        // The bytes reach the disk before the name does, so a crash leaves
        // the earlier file or the whole new one, never a part.
        if (side.sync)
            if (const int error = side.file.Sync(); error != 0)
                side.Fail(error);
        if (const int error = side.file.Close(); error != 0)
            side.Fail(error);
        if (::rename(side.temp.c_str(), side.finalPath.c_str()) != 0)
            side.Fail(errno);
        side.temp.clear();
        side.ForgetTemporary();
        if (side.sync)
            SyncFolder(FolderOf(side.finalPath));
        return;
    }
    case WriteWay::CopyInto:
        CopyIntoTarget(side);
        return;
    case WriteWay::ReadOnly:
    case WriteWay::Folder:
        break;
    }
    side.Fail(EBADF);
}

} // namespace quillon
