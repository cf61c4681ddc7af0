/*
 * Checks the path helpers and the Cp1252 conversion. The rules that work on text alone (name,
 * extension, joining, shown text) ask FolderSeparators() at run time which expectations hold, so
 * both sets are compiled everywhere. The checks that make files or links are chosen by _WIN32 at
 * compile time, and each builds its own TempDir, so no test leans on what another left behind.
 */
#include "core/text/Cp1252.h"
#include "system/Paths.h"

#include "TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <span>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace quillon;

namespace {

struct PathCase {
    const char *path;
    const char *fileName;
    const char *htmlPath; // extension changed to .HTML
};

// An extension starts at the last dot of the file name, not of the path: "/home/ann/v1.2/task" has
// its only dot in a folder, so .HTML is added. Where "\\" is a letter, "C:\\web\\v1.2\\task" is
// one long name, its last dot stands in "v1.2", and the result is "C:\\web\\v1.HTML". A leading
// dot counts too, so ".hidden" becomes ".HTML".
TEST(PathTerms, FileNamePartAndExtensionChange) {
    const PathCase cases[] = {
        {"demo.tsk", "demo.tsk", "demo.HTML"},
        {"/home/ann/tasks/demo.tsk", "demo.tsk", "/home/ann/tasks/demo.HTML"},
        {"/home/ann/tasks/my.prog.tsk", "my.prog.tsk", "/home/ann/tasks/my.prog.HTML"},
        {"/home/ann/v1.2/task", "task", "/home/ann/v1.2/task.HTML"},
        // "\\" and ":" are letters of a name here, not folder separators.
        {"c:d.tsk", "c:d.tsk", "c:d.HTML"},
        {"/t/a\\b.tsk", "a\\b.tsk", "/t/a\\b.HTML"},
        {"C:\\web\\v1.2\\task", "C:\\web\\v1.2\\task", "C:\\web\\v1.HTML"},
        {"C:\\web/mixed\\x.TSK", "mixed\\x.TSK", "C:\\web/mixed\\x.HTML"},
        {"folder/", "", "folder/.HTML"},
        {"", "", ".HTML"},
        {".hidden", ".hidden", ".HTML"},
    };
    // On Windows "\\", "/" and ":" all separate folders.
    const PathCase windowsCases[] = {
        {"demo.tsk", "demo.tsk", "demo.HTML"},
        {"c:d.tsk", "d.tsk", "c:d.HTML"},
        {"C:\\web\\v1.2\\task", "task", "C:\\web\\v1.2\\task.HTML"},
        {"C:\\web/mixed\\x.TSK", "x.TSK", "C:\\web/mixed\\x.HTML"},
        {"D:my.prog.tsk", "my.prog.tsk", "D:my.prog.HTML"},
        {"folder\\", "", "folder\\.HTML"},
    };
    // Anything but a lone "/" selects the Windows table.
    const bool windows = FolderSeparators() != "/";
    // The two arrays differ in length, 11 and 6 rows, so both are turned into spans to give the
    // conditional one type.
    for (const auto &c :
         windows ? std::span<const PathCase>(windowsCases) : std::span<const PathCase>(cases)) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtractFileName(c.path), c.fileName);
        EXPECT_EQ(ChangeFileExt(c.path, ".HTML"), c.htmlPath);
    }
    // The folder part keeps its closing separator, so folder and file name put together give the
    // path again; a bare name has an empty folder part.
    EXPECT_EQ(ExtractFilePath("/a/b/c.tsk"), "/a/b/");
    EXPECT_EQ(ExtractFilePath("c.tsk"), "");
}

TEST(PathTerms, JoinAddsOneSeparator) {
    EXPECT_EQ(JoinPath("/opt/quillon/", "KEYWORDS.TXT"), "/opt/quillon/KEYWORDS.TXT");
    // Where "\\" is a letter, "a\\" does not end in a separator and still gets its "/". On Windows
    // ":" separates as well, so "C:" takes nothing more and "C:b" stays relative to the drive's
    // current folder.
    if (FolderSeparators() == "/") {
        EXPECT_EQ(JoinPath("/opt/quillon", "KEYWORDS.TXT"), "/opt/quillon/KEYWORDS.TXT");
        EXPECT_EQ(JoinPath("a\\", "b"), "a\\/b");
    } else {
        EXPECT_EQ(JoinPath("a\\", "b"), "a\\b");
        EXPECT_EQ(JoinPath("a", "b"), "a\\b");
        EXPECT_EQ(JoinPath("C:", "b"), "C:b");
    }
}

// Newline, tab and return get their short escapes, other control characters three octal digits:
// 0x1f is 31, written \037, and 0x7f is 127, written \177.
TEST(PathTerms, ShownTextEscapesControlCharactersOnly) {
    // The texts are std::string because one of them begins with a zero byte, which would end a C
    // string at once; its length of 4 is given by hand.
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain name.tsk", "plain name.tsk"},
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"\033[31mred", "\\033[31mred"},
        {std::string("\0\x01\x1f\x7f", 4), "\\000\\001\\037\\177"},
        // A backslash is doubled only where it is a letter of the name.
        {"c:\\d.tsk", FolderSeparators() == "/" ? "c:\\\\d.tsk" : "c:\\d.tsk"},
        // Bytes from 128 up, UTF-8 or Latin-1, stay as they are.
        {"\xe9latin1 \xc3\xa9utf8 \x80\xff", "\xe9latin1 \xc3\xa9utf8 \x80\xff"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShownText(c.text), c.shown) << c.shown;
}

#ifndef _WIN32
// Links, FIFOs and /proc are POSIX matters; Windows has its own cases below.

// Every spelling of one file gives one identity; different files, two.
TEST(PathTerms, FileIdentityComparesFilesNotLetters) {
    test::TempDir dir;
    const std::string folder = dir.Path().string();
    dir.Write("a.HTML", "x");
    // The folder has to exist, since "sub/.." can only be resolved through a real one.
    ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("a.HTML", dir.File("link.HTML").c_str()), 0);
    // The target is not made in this test, so the link must be followed to a name that has no
    // file.
    ASSERT_EQ(::symlink("new.HTML", dir.File("dangling.HTML").c_str()), 0);
    // A hard link is a second name of equal rank for the same file. No resolving of paths turns
    // one into the other, so the identity must come from the file itself.
    ASSERT_EQ(::link(dir.File("a.HTML").c_str(), dir.File("hard.HTML").c_str()), 0);
    const std::string a = FileIdentity(dir.File("a.HTML"));
    EXPECT_EQ(FileIdentity(folder + "/sub/../a.HTML"), a);
    EXPECT_EQ(FileIdentity(folder + "//./a.HTML"), a);
    EXPECT_EQ(FileIdentity(dir.File("link.HTML")), a);
    EXPECT_EQ(FileIdentity(dir.File("hard.HTML")), a);
    EXPECT_NE(FileIdentity(dir.File("A.html")), a);
    // Files not there yet: their folder is resolved, their name kept.
    const std::string fresh = FileIdentity(dir.File("new.HTML"));
    EXPECT_EQ(FileIdentity(folder + "/sub/../new.HTML"), fresh);
    EXPECT_EQ(FileIdentity(dir.File("dangling.HTML")), fresh);
    EXPECT_NE(FileIdentity(dir.File("New.HTML")), fresh);
    EXPECT_NE(FileIdentity(dir.File("sub/new.HTML")), fresh);
}

TEST(PathTerms, FileExistsForAnythingButAFolder) {
    test::TempDir dir;
    dir.Write("f", "x");
    // A FIFO opened plainly for reading blocks until a writer comes, so a FileExists that did so
    // would hang here.
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("f", dir.File("link").c_str()), 0);
    EXPECT_TRUE(FileExists(dir.File("f")));
    EXPECT_TRUE(FileExists(dir.File("pipe")));
    EXPECT_TRUE(FileExists(dir.File("link")));
    EXPECT_FALSE(FileExists(dir.Path().string()));
    EXPECT_FALSE(FileExists(dir.File("none")));
    EXPECT_TRUE(IsFolder(dir.Path().string()));
    EXPECT_FALSE(IsFolder(dir.File("f")));
    EXPECT_FALSE(IsFolder(dir.File("none")));
}

TEST(PathTerms, ExecutableFolderHoldsThisProgram) {
    const std::string folder = ExecutableFolder();
    // Stops the test on an empty result, on which front() and back() would be undefined.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_NE(folder.back(), '/');
}

#else

// Windows compares names without letter case, files there or not.
TEST(PathTerms, FileIdentityComparesFilesWithoutLetterCase) {
    test::TempDir dir;
    const std::string folder = dir.Path().string();
    dir.Write("a.HTML", "x");
    std::filesystem::create_directory(dir.Path() / "sub");
    const std::string a = FileIdentity(dir.File("a.HTML"));
    EXPECT_EQ(FileIdentity(folder + "\\sub\\..\\a.HTML"), a);
    EXPECT_EQ(FileIdentity(folder + "/./a.HTML"), a);
    EXPECT_EQ(FileIdentity(dir.File("A.html")), a);
    dir.Write("b.HTML", "x");
    EXPECT_NE(FileIdentity(dir.File("b.HTML")), a);
    const std::string fresh = FileIdentity(dir.File("new.HTML"));
    // There is no file to ask here, so letter case must be levelled in the kept name as well.
    EXPECT_EQ(FileIdentity(folder + "\\sub\\..\\NEW.html"), fresh);
    EXPECT_NE(FileIdentity(dir.File("sub\\new.HTML")), fresh);
}

TEST(PathTerms, FileExistsForAnythingButAFolder) {
    test::TempDir dir;
    dir.Write("f", "x");
    EXPECT_TRUE(FileExists(dir.File("f")));
    // NUL is a device that Windows finds from any folder: not a regular file, but no folder
    // either.
    EXPECT_TRUE(FileExists("NUL"));
    EXPECT_FALSE(FileExists(dir.Path().string()));
    EXPECT_FALSE(FileExists(dir.File("none")));
    EXPECT_TRUE(IsFolder(dir.Path().string()));
    EXPECT_FALSE(IsFolder(dir.File("f")));
}

TEST(PathTerms, ExecutableFolderHoldsThisProgram) {
    const std::string folder = ExecutableFolder();
    // Guards the index below and rules out a bare drive such as "C:".
    ASSERT_GT(folder.size(), 2u);
    EXPECT_EQ(folder[1], ':');
    EXPECT_NE(folder.back(), '\\');
}

#endif

// The round trip covers all 256 bytes, also the five to which Cp1252 assigns no character, such as
// 0x81; they too need a character of their own.
TEST(Cp1252, EveryByteMapsToOneCharacterAndBack) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int b = 0; b < 256; ++b) {
        const char32_t ch = Cp1252ToUnicode(static_cast<unsigned char>(b));
        unsigned char back = 0;
        ASSERT_TRUE(UnicodeToCp1252(ch, back)) << b;
        EXPECT_EQ(back, b);
    }
    // From 0x80 to 0x9F Cp1252 differs from Latin-1; 0xE9 lies above that range and keeps its
    // Latin-1 value.
    EXPECT_EQ(Cp1252ToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(Cp1252ToUnicode(0x9F), U'\u0178');
    EXPECT_EQ(Cp1252ToUnicode(0xE9), U'\u00E9');
    // Starts at 0 so that the '?' below is seen to be written by the failed call.
    unsigned char byte = 0;
    EXPECT_FALSE(UnicodeToCp1252(U'\u4E2D', byte));
    EXPECT_EQ(byte, '?');
}

} // namespace
