// The writer against every kind of file and every part of a file's identity.
// Devices, FIFOs, sockets, owners, modes, extended attributes and signals
// are POSIX matters: the Windows writer has tst_file_writer_windows.cpp.
#ifndef _WIN32
#include "TestFiles.h"
#include "core/text/TextFile.h"
#include "system/Errors.h"
#include "system/System.h"
#include "system/posix/Posix.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

using namespace quillon;
using quillon::test::ReadBytes;
using quillon::test::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

// Every signal that ends the program with its temporary files cleaned up.
constexpr int kInterruptSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                                     SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};

// The line an interrupt ends with.
std::string InterruptedLine(int signal) {
    return "quillon-test: interrupted (SIG" + std::string(sigabbrev_np(signal)) + ")\n";
}

// In a child about to be interrupted: standard error into messages, and no
// core file from the signals whose default leaves one.
void PrepareInterruptedChild(const std::string &messages) {
    const int err = ::open(messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, STDERR_FILENO);
    const struct rlimit noCore {};
    ::setrlimit(RLIMIT_CORE, &noCore);
}

// Blocks the interrupts on the calling thread, as the writer does while it
// makes a temporary file.
void HoldInterruptsOnThisThread() {
    sigset_t set;
    sigemptyset(&set);
    posix::AddInterruptSignals(set);
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// Waits for child and checks that signal ended it.
void ExpectEndedBy(pid_t child, int signal) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status << " for " << sigabbrev_np(signal);
    EXPECT_EQ(WTERMSIG(status), signal);
}

struct stat StatOf(const std::string &path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// Names of temporary files left in folder.
std::vector<std::string> Leftovers(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".quillon-"))
            names.push_back(name);
    }
    return names;
}

// The reason of the FileCreateError that writing lines to path throws, or
// "no error".
std::string ReasonOfWriting(const std::string &path, const std::vector<std::string> &lines) {
    try {
        WriteTextLines(path, lines);
    } catch (const FileCreateError &error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file " + path);
        return error.reason();
    }
    return "no error";
}

// Runs check as user nobody: in a child that drops root when we are root,
// here when we are someone else already. The child's failures come back as a
// failing exit status.
void AsNobody(const std::function<void()> &check) {
    if (::geteuid() != 0) {
        check();
        return;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(3);
        check();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the check as user nobody failed";
}

// A file size limit for this process while it lives; SIGXFSZ is ignored, so
// a write past it fails with EFBIG like a write to a full disk.
class SizeLimit {
  public:
    explicit SizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

  private:
    struct rlimit saved_ {};
    void (*previous_)(int) = nullptr;
};

TEST(WriteDecision, FollowsTheFilesKindAndIdentity) {
    struct Case {
        const char *name;
        TargetFacts facts;
        WriteWay way;
    };
    const TargetFacts plain{FileKind::Regular, true, false, true, true};
    const Case cases[] = {
        {"new file", {FileKind::Missing, true, false, true, true}, WriteWay::Replace},
        {"plain file", plain, WriteWay::Replace},
        {"hard-linked", {FileKind::Regular, true, true, true, true}, WriteWay::CopyInto},
        {"owner not kept", {FileKind::Regular, true, false, false, true}, WriteWay::CopyInto},
        {"attributes not kept", {FileKind::Regular, true, false, true, false}, WriteWay::CopyInto},
        {"read-only", {FileKind::Regular, false, false, true, true}, WriteWay::ReadOnly},
        {"read-only, hard-linked",
         {FileKind::Regular, false, true, false, false},
         WriteWay::ReadOnly},
        {"folder", {FileKind::Folder, true, false, true, true}, WriteWay::Folder},
        {"read-only folder", {FileKind::Folder, false, false, true, true}, WriteWay::Folder},
        {"device", {FileKind::Device, true, false, true, true}, WriteWay::Direct},
        {"read-only device", {FileKind::Device, false, true, false, false}, WriteWay::Direct},
        {"FIFO", {FileKind::Fifo, true, false, true, true}, WriteWay::Direct},
        {"socket", {FileKind::Socket, true, false, true, true}, WriteWay::Direct},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecideWrite(c.facts), c.way) << c.name;
}

TEST(FileWriter, FollowsALinkChainToTheFileItNamesAndKeepsTheLinks) {
    TempDir dir;
    fs::create_directory(dir.File("sub"));
    const std::string real = dir.Write("real.TSK", "old\r\n");
    fs::create_symlink("../real.TSK", dir.File("sub/second")); // relative to its folder
    fs::create_symlink("sub/second", dir.File("first"));
    const auto before = StatOf(real);

    WriteTextLines(dir.File("first"), {"new"});

    EXPECT_TRUE(fs::is_symlink(dir.File("first")));
    EXPECT_TRUE(fs::is_symlink(dir.File("sub/second")));
    EXPECT_EQ(fs::read_symlink(dir.File("first")), "sub/second");
    EXPECT_EQ(ReadBytes(real), "new\r\n");
    EXPECT_NE(StatOf(real).st_ino, before.st_ino) << "a plain file is replaced, not rewritten";
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

TEST(FileWriter, DanglingLinkCreatesTheFileItNames) {
    TempDir dir;
    fs::create_directory(dir.File("sub"));
    fs::create_symlink("sub/page.HTML", dir.File("link"));
    WriteTextLines(dir.File("link"), {"<p>"});
    EXPECT_TRUE(fs::is_symlink(dir.File("link")));
    EXPECT_EQ(ReadBytes(dir.File("sub/page.HTML")), "<p>\r\n");
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

TEST(FileWriter, LinkToAnOpenFileIsWrittenThroughItsDescriptorEvenOnceDeleted) {
    // A link to an open descriptor, the way the converter meets one when its
    // standard output, a file, is named as the output: written where the
    // descriptor stands, as a shell's ">>" set it up, never replaced by name.
    TempDir dir;
    const std::string path = dir.Write("out.HTML", "old\r\n");
    const ino_t inode = StatOf(path).st_ino;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    WriteTextLines(link, {"new"});
    EXPECT_EQ(ReadBytes(path), "old\r\nnew\r\n");
    EXPECT_EQ(StatOf(path).st_ino, inode) << "the file itself, not a new one under its name";

    fs::remove(path);
    WriteTextLines(link, {"into the deleted file"});
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    EXPECT_EQ(st.st_size, 33);
    ::close(fd);
    EXPECT_TRUE(fs::is_empty(dir.Path())) << "nothing is made under the deleted file's name";
}

TEST(FileWriter, FailuresCarryTheSystemsReasonAndLeaveNoTemporaryFile) {
    TempDir dir;
    dir.Write("file", "x");
    fs::create_directory(dir.File("folder"));
    fs::create_symlink("loop-b", dir.File("loop-a"));
    fs::create_symlink("loop-a", dir.File("loop-b"));
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {dir.File("no/such/folder/page.HTML"), "No such file or directory"},
        {dir.File("folder"), "Is a directory"},
        {dir.File("loop-a"), "Too many levels of symbolic links"},
        {dir.File("file/page.HTML"), "Not a directory"},
        {"", "No such file or directory"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReasonOfWriting(c.path, {"x"}), c.reason) << c.path;
    EXPECT_TRUE(fs::is_directory(dir.File("folder")));
    EXPECT_EQ(ReadBytes(dir.File("file")), "x");
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

TEST(FileWriter, HardLinksKeepSharingTheNewContent) {
    TempDir dir;
    const std::string first = dir.Write("a.TSK", "old\r\n");
    fs::create_hard_link(first, dir.File("b.TSK"));
    const auto before = StatOf(first);

    WriteTextLines(first, {"new", "text"});

    const auto after = StatOf(first);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(ReadBytes(dir.File("b.TSK")), "new\r\ntext\r\n");
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

TEST(FileWriter, KeepsOwnerGroupModeAndSetIdBitsWhereItMay) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the file another owner";
    TempDir dir;
    for (const mode_t mode : {0644, 0444, 04755, 02750, 06711}) {
        const std::string path = dir.Write("t.TSK", "old\r\n");
        ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        const auto before = StatOf(path);

        WriteTextLines(path, {"new"});

        const auto after = StatOf(path);
        EXPECT_EQ(ReadBytes(path), "new\r\n");
        EXPECT_EQ(after.st_uid, kNobody) << std::oct << mode;
        EXPECT_EQ(after.st_gid, kNobody) << std::oct << mode;
        EXPECT_EQ(after.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_NE(after.st_ino, before.st_ino) << "root can replace it whole";
        fs::remove(path);
    }
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

TEST(FileWriter, OwnerThatCannotBeKeptMeansTheFileItselfIsRewrittenWithoutSetIdBits) {
    // The user owns the file, but its group is not one of theirs: a new file
    // could not take that group, so the content is copied into the file,
    // and the set-ID bits, given for a group they are not in, go.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of nobody's in root's group";
    TempDir dir;
    fs::create_directory(dir.File("open"));
    ASSERT_EQ(::chown(dir.File("open").c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const std::string path = dir.Write("open/t.TSK", "old\r\n");
    ASSERT_EQ(::chown(path.c_str(), kNobody, 0), 0);
    ASSERT_EQ(::chmod(path.c_str(), 06775), 0);
    const auto before = StatOf(path);

    AsNobody([&] { WriteTextLines(path, {"new"}); });

    const auto after = StatOf(path);
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, kNobody);
    EXPECT_EQ(after.st_gid, 0u);
    EXPECT_EQ(after.st_mode & 07777, 0775u);
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

TEST(FileWriter, ReadOnlyFileIsRefusedAndStays) {
    if (::geteuid() != 0 && ::access("/", W_OK) == 0)
        GTEST_SKIP() << "this user may write anything";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    const std::string path = dir.Write("t.TSK", "old\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    }

    AsNobody([&] { EXPECT_EQ(ReasonOfWriting(path, {"new"}), "Permission denied"); });

    EXPECT_EQ(ReadBytes(path), "old\r\n");
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0444u);
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

// The value of attribute name of path, or "(none)".
std::string Attribute(const std::string &path, const char *name) {
    char value[256];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(size));
}

// An access control list in the form the system keeps it in an attribute:
// the owner, nobody and the mask may read and write, the group and others
// read.
std::string AclGivingNobodyWrite() {
    struct Entry {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    const std::uint32_t version = 2, undefined = 0xffffffff;
    const Entry entries[] = {
        {0x01, 6, undefined}, {0x02, 6, kNobody},   {0x04, 4, undefined},
        {0x10, 6, undefined}, {0x20, 4, undefined},
    };
    std::string acl(reinterpret_cast<const char *>(&version), sizeof version);
    acl.append(reinterpret_cast<const char *>(entries), sizeof entries);
    return acl;
}

TEST(FileWriter, KeepsExtendedAttributesAndAcls) {
    TempDir dir;
    const std::string path = dir.Write("t.TSK", "old\r\n");
    const std::string value = "kept";
    if (::setxattr(path.c_str(), "user.quillon", value.data(), value.size(), 0) != 0)
        GTEST_SKIP() << "this file system takes no user attributes: " << std::strerror(errno);
    const std::string acl = AclGivingNobodyWrite();
    const bool acls =
        ::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    const std::string aclBefore = Attribute(path, "system.posix_acl_access");
    const auto modeBefore = StatOf(path).st_mode;

    WriteTextLines(path, {"new"});

    EXPECT_EQ(ReadBytes(path), "new\r\n");
    EXPECT_EQ(Attribute(path, "user.quillon"), value);
    if (!acls)
        return;
    EXPECT_EQ(Attribute(path, "system.posix_acl_access"), aclBefore);
    EXPECT_EQ(StatOf(path).st_mode, modeBefore);

    // A folder's default list goes to new files only; a file without a list
    // stays without one.
    fs::create_directory(dir.File("sub"));
    const std::string plain = dir.Write("sub/plain.TSK", "old\r\n");
    ASSERT_EQ(
        ::setxattr(dir.File("sub").c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0),
        0);
    WriteTextLines(plain, {"new"});
    EXPECT_EQ(Attribute(plain, "system.posix_acl_access"), "(none)");
    EXPECT_EQ(ReadBytes(plain), "new\r\n");
}

TEST(FileWriter, WritesIntoAFifoAsItIs) {
    TempDir dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = ReadBytes(fifo); });

    WriteTextLines(fifo, {"through", "the pipe"});

    reader.join();
    EXPECT_EQ(received, "through\r\nthe pipe\r\n");
    EXPECT_TRUE(S_ISFIFO(StatOf(fifo).st_mode));
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

TEST(FileWriter, WritesIntoADeviceAndThroughALinkToIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a device node";
    TempDir dir;
    const std::string null = dir.File("null");
    if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
    // A folder on a file system mounted nodev holds the node but will not open it.
    if (const int probe = ::open(null.c_str(), O_WRONLY); probe >= 0)
        ::close(probe);
    else
        GTEST_SKIP() << "device nodes do not open here: " << std::strerror(errno);
    fs::create_symlink("null", dir.File("stdout"));

    for (const auto &path : {null, dir.File("stdout")}) {
        AtomicTextWriter writer(path, true);
        writer.AddLine("gone");
        writer.Commit();
    }

    EXPECT_TRUE(S_ISCHR(StatOf(null).st_mode));
    EXPECT_EQ(StatOf(null).st_rdev, makedev(1, 3));
    EXPECT_TRUE(fs::is_symlink(dir.File("stdout")));
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

TEST(FileWriter, WritesIntoASocket) {
    TempDir dir;
    const std::string path = dir.File("sock");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    std::string received;
    std::thread reader([&] {
        const int fd = ::accept(listener, nullptr, nullptr);
        char buffer[256];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            received.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
    });

    WriteTextLines(path, {"over", "the socket"});

    reader.join();
    ::close(listener);
    EXPECT_EQ(received, "over\r\nthe socket\r\n");
    EXPECT_TRUE(S_ISSOCK(StatOf(path).st_mode));
}

TEST(FileWriter, WritesANameOfTheLongestLength) {
    TempDir dir;
    const std::string path = dir.File(std::string(251, 'n') + ".TSK");
    WriteTextLines(path, {"first"});
    WriteTextLines(path, {"second"});
    EXPECT_EQ(ReadBytes(path), "second\r\n");
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

TEST(FileWriter, FailedWriteOfAHardLinkedFileLeavesBothLinksOld) {
    TempDir dir;
    const std::string path = dir.Write("a.HTML", "old page\r\n");
    fs::create_hard_link(path, dir.File("b.HTML"));
    {
        SizeLimit limit(4096);
        EXPECT_EQ(ReasonOfWriting(path, std::vector<std::string>(1000, std::string(70, 'x'))),
                  "File too large");
    }
    EXPECT_EQ(ReadBytes(path), "old page\r\n");
    EXPECT_EQ(ReadBytes(dir.File("b.HTML")), "old page\r\n");
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

std::unique_ptr<SizeLimit> copyLimit;

std::size_t copyLimitBytes = 0;

// A copy into a hard-linked file that runs out of room, part-way (the limit
// comes once the temporary file is complete) or at its first byte (the limit
// comes right after the file is emptied): the error names the temporary
// file, kept whole.
TEST(FileWriter, CopyThatFailsNamesTheTemporaryFileThatHoldsTheNewContent) {
    const std::vector<std::string> lines(1000, std::string(70, 'x'));
    std::string whole;
    for (const auto &line : lines)
        whole += line + "\r\n";
    const struct {
        const char *what;
        void (*setHook)(void (*)());
        std::size_t limit;
    } cases[] = {
        {"part-way", SetBeforeCopyHook, 4096},
        {"right after the file is emptied", SetAfterTruncateHook, 0},
    };
    for (const auto &c : cases) {
        TempDir dir;
        const std::string path = dir.Write("a.HTML", "old page\r\n");
        fs::create_hard_link(path, dir.File("b.HTML")); // so the content is copied into it
        copyLimitBytes = c.limit;
        c.setHook([] { copyLimit = std::make_unique<SizeLimit>(copyLimitBytes); });
        const std::string reason = ReasonOfWriting(path, lines);
        c.setHook(nullptr);
        copyLimit.reset();

        const auto left = Leftovers(dir.Path());
        ASSERT_EQ(left.size(), 1u) << c.what;
        const std::string temp = dir.File(left[0]);
        EXPECT_EQ(reason,
                  "File too large; the old content is lost, the whole new content is in " + temp)
            << c.what;
        EXPECT_EQ(ReadBytes(temp), whole) << c.what;
        EXPECT_EQ(ReadBytes(path), whole.substr(0, c.limit)) << c.what;
        EXPECT_EQ(ReadBytes(dir.File("b.HTML")), whole.substr(0, c.limit)) << c.what;
    }
}

TEST(FileWriter, InterruptRemovesEveryTemporaryFileAndEndsWithTheSignal) {
    TempDir dir;
    const std::string page = dir.Write("page.HTML", "old\r\n");
    const std::string messages = dir.File("stderr");
    for (const int signal : kInterruptSignals) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PrepareInterruptedChild(messages);
            RemoveTemporariesOnSignals("quillon-test");
            // Several outputs at once, each opened on a thread of its own,
            // as the converter does.
            std::vector<std::unique_ptr<AtomicTextWriter>> writers(4);
            std::vector<std::thread> threads;
            for (std::size_t i = 0; i < writers.size(); ++i)
                threads.emplace_back([&, i] {
                    writers[i] = std::make_unique<AtomicTextWriter>(
                        i == 0 ? page : dir.File("out" + std::to_string(i)), false);
                    writers[i]->AddLine("half");
                });
            for (auto &thread : threads)
                thread.join();
            ::raise(signal);
            ::_exit(0); // not reached
        }
        ExpectEndedBy(child, signal);
        EXPECT_EQ(ReadBytes(messages), InterruptedLine(signal));
        EXPECT_EQ(ReadBytes(page), "old\r\n");
        EXPECT_TRUE(Leftovers(dir.Path()).empty());
    }
}

TEST(FileWriter, InterruptRemovesTemporaryFilesPastAnyFixedNumber) {
    TempDir dir;
    const std::string messages = dir.File("stderr");
    constexpr int kFiles = 300;
    struct rlimit files {};
    ::getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < kFiles + 64)
        GTEST_SKIP() << "this process may open only " << files.rlim_cur << " files";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PrepareInterruptedChild(messages);
        RemoveTemporariesOnSignals("quillon-test");
        std::vector<std::unique_ptr<AtomicTextWriter>> writers;
        for (int i = 0; i < kFiles; ++i) {
            writers.push_back(
                std::make_unique<AtomicTextWriter>(dir.File("out" + std::to_string(i)), false));
            writers.back()->AddLine("half");
        }
        if (Leftovers(dir.Path()).size() != kFiles)
            ::_exit(1);
        ::raise(SIGTERM);
        ::_exit(0); // not reached
    }
    ExpectEndedBy(child, SIGTERM);
    EXPECT_EQ(ReadBytes(messages), InterruptedLine(SIGTERM));
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

// A temporary file made on one thread while another takes an interrupt: the
// interrupt waits until the file is in the table, then removes it, so no
// file is left that it could not see.
TEST(FileWriter, InterruptWaitsForATemporaryFileBeingMadeOnAnotherThread) {
    TempDir dir;
    const std::string messages = dir.File("stderr");
    const std::string temp = dir.File(".quillon-making");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PrepareInterruptedChild(messages);
        RemoveTemporariesOnSignals("quillon-test");
        std::atomic<bool> created{false};
        std::thread maker([&] {
            HoldInterruptsOnThisThread();
            const posix::TemporaryBeingMade making;
            if (!making.Making())
                ::_exit(1);
            ::close(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            created = true;
            // Still outside the table when the interrupt comes.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            posix::temporaries.Register(temp, "page.HTML");
        });
        while (!created) {
        }
        ::raise(SIGTERM); // taken on this thread, the maker's blocks it
        ::_exit(0);       // not reached
    }
    ExpectEndedBy(child, SIGTERM);
    EXPECT_EQ(ReadBytes(messages), InterruptedLine(SIGTERM));
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

// A second interrupt that comes while the first is still cleaning up (the
// first waits here for a file being made on a third thread) is taken on
// another thread: it waits for the first, which removes the files and ends
// the program, instead of ending it before the files are removed.
TEST(FileWriter, ASecondInterruptWaitsForTheFirstToCleanUp) {
    TempDir dir;
    const std::string messages = dir.File("stderr");
    const std::string page = dir.File("page.HTML");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PrepareInterruptedChild(messages);
        RemoveTemporariesOnSignals("quillon-test");
        AtomicTextWriter writer(page, false);
        writer.AddLine("half");
        std::atomic<bool> holding{false};
        std::thread maker([&] {
            HoldInterruptsOnThisThread();
            const posix::TemporaryBeingMade making;
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        });
        std::thread second([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ::kill(::getpid(), SIGTERM); // this thread alone does not block it
            for (;;)
                ::pause();
        });
        while (!holding) {
        }
        ::raise(SIGTERM);
        ::_exit(0); // not reached
    }
    ExpectEndedBy(child, SIGTERM);
    EXPECT_EQ(ReadBytes(messages), InterruptedLine(SIGTERM));
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
}

int hookSignal = 0;

// A hard-linked page (so the new content is copied into it) interrupted at
// either side of the moment the page is emptied: before it, the old content
// stays and the temporary file goes; after it, the temporary file holding
// the whole new content stays and is named.
TEST(FileWriter, InterruptOnTheCopyIntoRoadLeavesTheOldOrTheWholeNewContent) {
    TempDir dir;
    const std::string messages = dir.File("stderr");
    const std::vector<std::string> lines(2000, std::string(70, 'n'));
    std::string whole;
    for (const auto &line : lines)
        whole += line + "\r\n";
    for (const bool emptied : {false, true}) {
        for (const int signal : kInterruptSignals) {
            const std::string what = std::string(emptied ? "after" : "before") +
                                     " the page is emptied, SIG" + sigabbrev_np(signal);
            const std::string page = dir.Write("page.HTML", "old\r\n");
            const std::string link = dir.File("link.HTML");
            fs::remove(link);
            fs::create_hard_link(page, link);
            hookSignal = signal;
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                PrepareInterruptedChild(messages);
                RemoveTemporariesOnSignals("quillon-test");
                const auto raiseIt = [] { ::raise(hookSignal); };
                if (emptied)
                    SetAfterTruncateHook(raiseIt);
                else
                    SetBeforeCopyHook(raiseIt);
                WriteTextLines(page, lines);
                ::_exit(0); // not reached
            }
            ExpectEndedBy(child, signal);
            const auto left = Leftovers(dir.Path());
            if (!emptied) {
                EXPECT_EQ(ReadBytes(page), "old\r\n") << what;
                EXPECT_EQ(ReadBytes(link), "old\r\n") << what;
                EXPECT_TRUE(left.empty()) << what;
                EXPECT_EQ(ReadBytes(messages), InterruptedLine(signal)) << what;
                continue;
            }
            ASSERT_EQ(left.size(), 1u) << what;
            const std::string temp = dir.File(left[0]);
            EXPECT_EQ(ReadBytes(temp), whole) << what;
            EXPECT_EQ(ReadBytes(page), "") << what;
            EXPECT_TRUE(fs::equivalent(page, link)) << what;
            EXPECT_EQ(ReadBytes(messages), "quillon-test: the whole new content of " + page +
                                               " is in " + temp + "\n" + InterruptedLine(signal))
                << what;
            fs::remove(temp);
        }
    }
}

std::string swapTarget;
std::string swapFor;

// The copy-into road writes through the file it opened, whatever stands under
// the name by the time it commits: a link or another file put there then is
// not written.
TEST(FileWriter, FileSwappedBeforeTheCopyIsNotWrittenThroughItsName) {
    struct Case {
        const char *name;
        bool symlink; // else another file renamed over it
    };
    for (const Case c :
         {Case{"a link to a private file", true}, Case{"another file renamed over it", false}}) {
        TempDir dir;
        const std::string task = dir.Write("t.TSK", "old\r\n");
        const std::string other = dir.File("other.TSK");
        fs::create_hard_link(task, other); // so the content is copied into it
        const std::string privateFile = dir.Write("private", "secret\r\n");
        swapTarget = task;
        swapFor = c.symlink ? privateFile : dir.Write("planted", "planted\r\n");
        if (c.symlink)
            SetBeforeCopyHook([] {
                fs::remove(swapTarget);
                fs::create_symlink(swapFor, swapTarget);
            });
        else
            SetBeforeCopyHook([] { fs::rename(swapFor, swapTarget); });
        WriteTextLines(task, {"new"});
        SetBeforeCopyHook(nullptr);

        EXPECT_EQ(ReadBytes(privateFile), "secret\r\n") << c.name;
        EXPECT_EQ(ReadBytes(task), c.symlink ? "secret\r\n" : "planted\r\n") << c.name;
        EXPECT_EQ(ReadBytes(other), "new\r\n") << c.name << ": the file opened got it";
        EXPECT_TRUE(Leftovers(dir.Path()).empty()) << c.name;
    }
}

} // namespace
#endif
