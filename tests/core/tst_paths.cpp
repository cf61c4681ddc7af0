#include "platform/Cp1252.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

using namespace quillon;

namespace {

struct PathCase {
    const char *path;
    const char *fileName;
    const char *htmlPath; // extension changed to .HTML
};

TEST(PathTerms, FileNamePartAndExtensionChange) {
    const PathCase cases[] = {
        {"demo.tsk", "demo.tsk", "demo.HTML"},
        {"/home/ann/tasks/demo.tsk", "demo.tsk", "/home/ann/tasks/demo.HTML"},
        {"/home/ann/tasks/my.prog.tsk", "my.prog.tsk", "/home/ann/tasks/my.prog.HTML"},
        {"/home/ann/v1.2/task", "task", "/home/ann/v1.2/task.HTML"},
        {"C:\\web\\v1.2\\task", "task", "C:\\web\\v1.2\\task.HTML"},
        {"C:task.tsk", "task.tsk", "C:task.HTML"},
        {"C:\\web/mixed\\x.TSK", "x.TSK", "C:\\web/mixed\\x.HTML"},
        {"folder/", "", "folder/.HTML"},
        {"", "", ".HTML"},
        {".hidden", ".hidden", ".HTML"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtractFileName(c.path), c.fileName);
        EXPECT_EQ(ChangeFileExt(c.path, ".HTML"), c.htmlPath);
    }
    EXPECT_EQ(ExtractFilePath("/a/b/c.tsk"), "/a/b/");
    EXPECT_EQ(ExtractFilePath("c.tsk"), "");
}

TEST(PathTerms, JoinAddsOneSeparator) {
    EXPECT_EQ(JoinPath("/opt/quillon", "KEYWORDS.TXT"), "/opt/quillon/KEYWORDS.TXT");
    EXPECT_EQ(JoinPath("/opt/quillon/", "KEYWORDS.TXT"), "/opt/quillon/KEYWORDS.TXT");
}

TEST(PathTerms, ExecutableFolderHoldsThisProgram) {
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_NE(folder.back(), '/');
}

TEST(Cp1252, EveryByteMapsToOneCharacterAndBack) {
    for (int b = 0; b < 256; ++b) {
        const char32_t ch = Cp1252ToUnicode(static_cast<unsigned char>(b));
        unsigned char back = 0;
        ASSERT_TRUE(UnicodeToCp1252(ch, back)) << b;
        EXPECT_EQ(back, b);
    }
    EXPECT_EQ(Cp1252ToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(Cp1252ToUnicode(0x9F), U'\u0178');
    EXPECT_EQ(Cp1252ToUnicode(0xE9), U'\u00E9');
    unsigned char byte = 0;
    EXPECT_FALSE(UnicodeToCp1252(U'\u4E2D', byte));
    EXPECT_EQ(byte, '?');
}

} // namespace
