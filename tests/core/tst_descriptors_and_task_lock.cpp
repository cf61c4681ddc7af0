// Paths that name an open descriptor, the task lock of -i, and the refusal of
// a task that is standard output. Descriptors, FIFOs and flock are POSIX
// matters; the Windows side has no descriptor names and no waiting.
#ifndef _WIN32
#include "TestFiles.h"
#include "convert/TaskList.h"
#include "core/text/TextFile.h"
#include "system/Errors.h"
#include "system/Paths.h"
#include "system/System.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace quillon;
using quillon::test::ReadBytes;
using quillon::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Everything a stream gives, closing it.
std::string ReadAll(std::FILE *file) {
    std::string bytes;
    char buffer[256];
    std::size_t got;
    // A short count is appended as it stands; only a count of zero, at the end or on an error,
    // ends the loop.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

} // namespace

TEST(DescriptorNamed, KnowsTheNamesOfOpenDescriptorsAndNothingLikeThem) {
    // The accepted numbers are plain decimal without sign, space or leading zero. Nine digits pass
    // and ten do not, although 1234567890 would still fit a 32-bit int, so the bound is tighter
    // than the type's own.
    const std::pair<const char *, std::optional<int>> cases[] = {
        {"/dev/stdin", 0},
        {"/dev/stdout", 1},
        {"/dev/stderr", 2},
        {"/dev/fd/0", 0},
        {"/dev/fd/7", 7},
        {"/proc/self/fd/12", 12},
        {"/dev/fd/999999999", 999999999},
        // What the system does not take for a descriptor, or that names a file.
        {"/dev/fd/", std::nullopt},
        {"/dev/fd/07", std::nullopt},
        {"/dev/fd/+7", std::nullopt},
        {"/dev/fd/-1", std::nullopt},
        {"/dev/fd/ 7", std::nullopt},
        {"/dev/fd/7/", std::nullopt},
        {"/dev/fd/7x", std::nullopt},
        {"/dev/fd/1234567890", std::nullopt},
        {"/dev/stdout.tsk", std::nullopt},
        {"dev/stdout", std::nullopt},
        {"./dev/fd/3", std::nullopt},
        {"/proc/1/fd/3", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[path, fd] : cases)
        EXPECT_EQ(DescriptorNamed(path), fd) << path;
}

TEST(FileWriter, DescriptorNameWritesWhereTheDescriptorStands) {
    TempDir dir;
    struct Case {
        const char *name;
        int flags;
        off_t at; // where the descriptor stands when the write begins
        std::string wanted;
        off_t after; // where it stands afterwards
    };
    // "earlier\n" is 8 bytes and "new\r\n" is 5. Appending ends at 8 + 5 = 13. Starting at 2, the
    // write covers bytes 2 to 6 and stops at 7, so "ea" stays in front and the old final newline
    // stays behind.
    const Case cases[] = {
        {"appending", O_WRONLY | O_APPEND, 0, "earlier\nnew\r\n", 13},
        {"at an offset of its own", O_WRONLY, 2, "eanew\r\n\n", 7},
    };
    for (const auto &c : cases) {
        const std::string path = dir.Write("out.txt", "earlier\n");
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        const int fd = ::open(path.c_str(), c.flags);
        ASSERT_GE(fd, 0);
        // With O_APPEND the system moves to the end before each write, so standing at 0 here must
        // not make the new line land on the old text.
        ASSERT_EQ(::lseek(fd, c.at, SEEK_SET), c.at);
        WriteTextLines("/dev/fd/" + std::to_string(fd), {"new"});
        // Opening /dev/fd/N anew on Linux gives a separate offset and would leave this one at
        // c.at. That it has moved shows the write went through the descriptor itself.
        EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), c.after) << c.name;
        ::close(fd);
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name << ": the file itself, not replaced";
        EXPECT_EQ(ReadBytes(path), c.wanted) << c.name;
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(dir.Path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"out.txt"}) << c.name << ": no temporary file";
        fs::remove(path);
    }
}

TEST(FileWriter, DescriptorNameOfAPipeWritesIntoIt) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // Both lines together are 19 bytes, which the pipe's buffer holds, so the write finishes
    // although nobody reads until later on this same thread.
    WriteTextLines("/proc/self/fd/" + std::to_string(ends[1]), {"through", "the pipe"});
    ::close(ends[1]);
    // The write end has to be closed by now: while a writer remains, ReadAll would wait for more
    // bytes instead of seeing the end. ReadAll closes the read end along with the stream.
    std::FILE *reader = ::fdopen(ends[0], "rb");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(ReadAll(reader), "through\r\nthe pipe\r\n");
}

TEST(FileWriter, DescriptorNameThatCannotBeWrittenSaysWhy) {
    TempDir dir;
    const std::string path = dir.Write("in.txt", "kept\n");
    const int readOnly = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(readOnly, 0);
    // A duplicate that is closed at once yields a number that was just valid and no longer names
    // an open descriptor.
    const int closed = ::dup(readOnly);
    ASSERT_GE(closed, 0);
    ::close(closed);
    // The system answers EBADF both for a number that is not open and for a write to a descriptor
    // opened only for reading, so one expected text serves both. Opening the file again by name
    // could succeed for the second, as its permissions may allow writing.
    for (const int fd : {closed, readOnly}) {
        const std::string name = "/dev/fd/" + std::to_string(fd);
        try {
            WriteTextLines(name, {"lost"});
            ADD_FAILURE() << name << " was written";
        } catch (const FileCreateError &error) {
            EXPECT_EQ(TextWithReason(error),
                      "Cannot create file " + name + ": Bad file descriptor");
        }
    }
    ::close(readOnly);
    EXPECT_EQ(ReadBytes(path), "kept\n");
}

TEST(StandardStreamIdentity, IsTheRegularFileBehindTheStreamOnly) {
    TempDir dir;
    const std::string path = dir.Write("out.txt", "");
    // Text still buffered for the real standard output would otherwise be flushed into out.txt or
    // the pipe once descriptor 1 points there.
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ASSERT_GE(saved, 0);
    const int file = ::open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(file, 0);
    ::dup2(file, STDOUT_FILENO);
    // The result is only kept here and compared after descriptor 1 is restored, since a failure
    // message printed now would go into the file.
    const std::string ofFile = StandardStreamIdentity(StandardStream::Output);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::dup2(ends[1], STDOUT_FILENO);
    const std::string ofPipe = StandardStreamIdentity(StandardStream::Output);
    ::dup2(saved, STDOUT_FILENO);
    for (const int fd : {saved, file, ends[0], ends[1]})
        ::close(fd);
    EXPECT_EQ(ofFile, FileIdentity(path));
    // A pipe has no regular file behind it, and the empty identity says so.
    EXPECT_EQ(ofPipe, "");
}

// ---- The task lock ----

TEST(TaskLock, ReadsTheFileItHoldsFromItsStartEachTime) {
    TempDir dir;
    const std::string path = dir.Write("a.tsk", "A=1\r\nB=2\r\n");
    // The callback is what the lock calls when it has to wait, so any call here is a failure.
    const TaskLock lock(path, [] { ADD_FAILURE() << "nobody else holds it"; });
    ASSERT_TRUE(lock.IsRegular());
    // Another run that swaps the name meanwhile does not change what is read.
    const std::string other = dir.Write("b.tsk", "other\r\n");
    fs::rename(other, path);
    // The rename moved only the name; the lock still holds the first file open. Reading twice
    // matters because a shared offset, left at the end by the first read, would make the second
    // come back empty.
    EXPECT_EQ(ReadAll(lock.OpenForReading()), "A=1\r\nB=2\r\n");
    EXPECT_EQ(ReadAll(lock.OpenForReading()), "A=1\r\nB=2\r\n");
}

TEST(TaskLock, UnchangedUntilTheFileOrItsNameChanges) {
    struct Case {
        const char *name;
        void (*change)(const TempDir &dir, const std::string &path);
        bool unchanged;
    };
    // A mere read must not count as a change. The replacement holds the same five bytes as the
    // original, so comparing content would miss it: what the name leads to has to be compared as
    // well.
    const Case cases[] = {
        {"untouched", [](const TempDir &, const std::string &) {}, true},
        {"read by another", [](const TempDir &, const std::string &path) { (void)ReadBytes(path); },
         true},
        {"written into",
         [](const TempDir &, const std::string &path) {
             std::FILE *f = std::fopen(path.c_str(), "ab");
             std::fputs("C=3\r\n", f);
             std::fclose(f);
         },
         false},
        {"replaced under its name",
         [](const TempDir &dir, const std::string &path) {
             fs::rename(dir.Write("new.tsk", "A=1\r\n"), path);
         },
         false},
        {"removed", [](const TempDir &, const std::string &path) { fs::remove(path); }, false},
    };
    for (const auto &c : cases) {
        TempDir dir;
        const std::string path = dir.Write("a.tsk", "A=1\r\n");
        const TaskLock lock(path, {});
        // The change is made while the lock is held. An flock is advisory and stops neither
        // writing, renaming nor removing, which is why Unchanged is needed at all.
        c.change(dir, path);
        EXPECT_EQ(lock.Unchanged(), c.unchanged) << c.name;
    }
}

TEST(TaskLock, ASecondHolderWaitsSaysSoOnceAndReadsWhatTheFirstPutInPlace) {
    TempDir dir;
    const std::string path = dir.Write("a.tsk", "old\r\n");
    // The first run: a lock of its own open file, as another process holds it.
    const int first = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(first, 0);
    // An flock belongs to the open file, not to the process, so the lock taken by the thread below
    // conflicts with this one although both are in one process.
    ASSERT_EQ(::flock(first, LOCK_EX), 0);

    // Guards waits, which both threads touch. The string read needs no guard: it is looked at only
    // after the join.
    std::mutex mutex;
    std::condition_variable told;
    int waits = 0;
    std::string read;
    std::thread second([&] {
        const TaskLock lock(path, [&] {
            std::lock_guard guard(mutex);
            ++waits;
            told.notify_all();
        });
        read = ReadAll(lock.OpenForReading());
    });
    // Kept for after the join: a failed ASSERT returns at once, and destroying a thread not yet
    // joined would terminate the whole test program.
    bool waited;
    {
        // Only a guard: a second holder that never says it waits fails
        // here instead of hanging the tests.
        std::unique_lock guard(mutex);
        // The predicate also covers a callback that ran before this wait began, whose notification
        // would otherwise be missed.
        waited = told.wait_for(guard, std::chrono::minutes(1), [&] { return waits > 0; });
    }
    // The first run replaces the task, then lets go: the second finds the
    // name leads elsewhere and holds the new file instead.
    if (waited)
        fs::rename(dir.Write("new.tsk", "new\r\n"), path);
    ::close(first);
    // Closing the only descriptor of that open file released its lock. The rename has to come
    // before that, or the second holder could lock and read the old file.
    second.join();
    ASSERT_TRUE(waited) << "the second holder did not wait for the lock";
    // Moving from the old file to the new one must not announce a second wait.
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(read, "new\r\n");
}

TEST(TaskLock, AFifoIsOnlyLookedAtNeverOpened) {
    TempDir dir;
    const std::string path = dir.File("f.tsk");
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    // In a child with an alarm: opening the FIFO to read would wait for a
    // writer that never comes.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it runs no destructors and the folder stays for the
    // parent to remove.
    if (child == 0) {
        ::alarm(20);
        const TaskLock lock(path, {});
        ::_exit(lock.IsRegular() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // SIGALRM ends a child that is still blocked after 20 seconds, and a child ended by a signal
    // has not exited in the sense of WIFEXITED.
    ASSERT_TRUE(WIFEXITED(status)) << "the lock waited on the FIFO";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a FIFO taken for a regular file";
}

TEST(TaskLock, AMissingTaskCannotBeOpened) {
    TempDir dir;
    const std::string path = dir.File("gone.tsk");
    try {
        const TaskLock lock(path, {});
        ADD_FAILURE() << "a missing task was locked";
    } catch (const FileOpenError &error) {
        EXPECT_EQ(TextWithReason(error),
                  "Cannot open file " + path + ": No such file or directory");
    }
}

// ---- Standard output onto a task ----

TEST(RefusedOutputs, ATaskThatIsStandardOutputIsRefusedWhenTheRunWritesThere) {
    TempDir dir;
    const std::string a = dir.Write("a.tsk", "A=1\r\n");
    const std::string b = dir.Write("b.tsk", "B=1\r\n");
    const std::string other = dir.Write("other.txt", "");
    struct Case {
        const char *name;
        ConvertMode mode;
        bool inPlace, check, quiet;
        std::string output;
        bool refused;
    };
    // A task is refused when the run would print something: the result itself, which quiet does
    // not hold back, or the paths that --auto lists without -q. In place, with --check, or with
    // --auto -q and no "-" output, nothing is printed, so the same task passes.
    const Case cases[] = {
        {"--format", ConvertMode::Format, false, false, true, "", true},
        {"--format -o -", ConvertMode::Format, false, false, true, "-", true},
        {"--page", ConvertMode::Page, false, false, true, "", true},
        {"--convert", ConvertMode::Listing, false, false, true, "", true},
        {"--auto, paths printed", ConvertMode::Auto, false, false, false, "", true},
        {"--auto -q -o -", ConvertMode::Auto, false, false, true, "-", true},
        {"--auto -q: nothing printed", ConvertMode::Auto, false, false, true, "", false},
        {"--format -i: nothing printed", ConvertMode::Format, true, false, false, "", false},
        {"--format --check: nothing printed", ConvertMode::Format, false, true, false, "", false},
    };
    for (const auto &c : cases) {
        ConvertOptions options;
        options.mode = c.mode;
        options.inPlace = c.inPlace;
        options.check = c.check;
        options.quiet = c.quiet;
        options.output = c.output;
        options.tasks = {a, b};
        // The last argument gives the identities of standard input and standard output, in that
        // order. Answers come in the order of the tasks, so only b, the second, can be refused.
        const auto refused = RefusedOutputs(options, {{a, {}}, {b, {}}}, {"", FileIdentity(b)});
        EXPECT_FALSE(refused[0]) << c.name;
        if (c.refused)
            EXPECT_EQ(refused[1], b + ": standard output is the task itself") << c.name;
        else
            EXPECT_FALSE(refused[1]) << c.name;
        // Standard output elsewhere refuses nothing.
        const auto elsewhere =
            RefusedOutputs(options, {{a, {}}, {b, {}}}, {FileIdentity(b), FileIdentity(other)});
        EXPECT_FALSE(elsewhere[0] || elsewhere[1]) << c.name;
    }
}

TEST(RefusedOutputs, StandardInputThatIsStandardOutputIsRefused) {
    TempDir dir;
    const std::string a = dir.Write("a.tsk", "A=1\r\n");
    ConvertOptions options;
    options.mode = ConvertMode::Auto;
    options.quiet = true;
    // The "-" task has no path to compare, so it is judged by the identity of standard input, here
    // the same file as standard output.
    options.tasks = {"-", a};
    // --auto -q writes the page of standard input to standard output.
    const auto refused =
        RefusedOutputs(options, {{"-", {}}, {a, {}}}, {FileIdentity(a), FileIdentity(a)});
    EXPECT_EQ(refused[0], "standard input: standard output is the task itself");
    // Named tasks alone under --auto -q print nothing and pass, as the table above shows. Here a
    // is refused too, because the page made from "-" would go into it.
    EXPECT_EQ(refused[1], a + ": standard output is the task itself");
}

#endif
