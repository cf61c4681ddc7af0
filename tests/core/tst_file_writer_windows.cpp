// The writer's Windows rules: a read-only file is refused, devices are
// written directly, a file is replaced whole with nothing left beside it.
#ifdef _WIN32
#include "TestFiles.h"
#include "core/text/TextFile.h"
#include "system/Errors.h"
#include "system/System.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace quillon;
using quillon::test::ReadBytes;
using quillon::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Counts the direct children of the folder, not those deeper down; the empty braces become the end
// iterator. A temporary file left beside the target would raise the count.
std::size_t EntriesIn(const fs::path &folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

// Only FileCreateError is turned into text. A write that succeeds gives "no error", which no
// expected message equals, and an exception of another type escapes and fails the test.
std::string CreateErrorOf(const std::string &path) {
    try {
        WriteTextLines(path, {"new"});
    } catch (const FileCreateError &e) {
        return e.what();
    }
    return "no error";
}

TEST(WindowsWriter, ReplacesWholeAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.Write("page.HTML", "old\r\n");
    WriteTextLines(path, {"a", "b"});
    EXPECT_EQ(ReadBytes(path), "a\r\nb\r\n");
    WriteTextLines(dir.File("fresh.HTML"), {"c"});
    EXPECT_EQ(ReadBytes(dir.File("fresh.HTML")), "c\r\n");
    EXPECT_EQ(EntriesIn(dir.Path()), 2u);
}

TEST(WindowsWriter, ReadOnlyFileIsRefusedAndKept) {
    TempDir dir;
    const std::string path = dir.Write("locked.HTML", "old\r\n");
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove); // FILE_ATTRIBUTE_READONLY
    EXPECT_EQ(CreateErrorOf(path), "Cannot create file " + path);
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
    // The read-only attribute can stop a file from being deleted on Windows, so the write bit goes
    // back before the folder is cleaned up.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
}

TEST(WindowsWriter, FolderAndMissingFolderAreRefused) {
    TempDir dir;
    // A folder takes the target's own name. It is the single entry counted at the end, so neither
    // refused write may add a file or create the missing folders.
    fs::create_directory(dir.Path() / "page.HTML");
    EXPECT_EQ(CreateErrorOf(dir.File("page.HTML")), "Cannot create file " + dir.File("page.HTML"));
    const std::string missing = dir.File("no\\such\\page.HTML");
    EXPECT_EQ(CreateErrorOf(missing), "Cannot create file " + missing);
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(WindowsWriter, DeviceNamesAreWrittenDirectly) {
    // The same device in lower case, with an extension and in the device namespace form: each must
    // be recognised from its name alone.
    for (const char *name : {"NUL", "nul", "NUL.txt", "\\\\.\\NUL"}) {
        SCOPED_TRACE(name);
        FileTarget target(name, false);
        EXPECT_EQ(target.Way(), WriteWay::Direct);
        target.Write("x\r\n", 3);
        target.Commit();
    }
}

} // namespace
#endif
