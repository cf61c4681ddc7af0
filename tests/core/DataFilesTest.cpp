// Where KEYWORDS.TXT and DefaultSetup.THS are read and written: beside the
// The configuration folder follows XDG_CONFIG_HOME and HOME, a POSIX rule;
// Windows uses %APPDATA%.
#ifndef _WIN32
// program while its folder can be written to, else in the user's
// configuration folder.
#include "core/DataFiles.h"
#include "core/Messages.h"
#include "core/keywords/KeywordList.h"
#include "core/text/TextFile.h"
#include "system/Errors.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillon;
namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char *name, const std::optional<std::string> &value) : name_(name) {
        if (const char *old = std::getenv(name))
            old_ = old;
        Set(value);
    }
    ~ScopedEnv() { Set(old_); }

  private:
    void Set(const std::optional<std::string> &value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    const char *name_;
    std::optional<std::string> old_;
};

class DataFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("quillon-datafiles-" + std::to_string(::getpid()));
        fs::remove_all(root);
        program = (root / "prefix" / "lib" / "quillon").string();
        home = (root / "home").string();
        fs::create_directories(program);
        fs::create_directories(home);
        WriteTextLines(program + "/KEYWORDS.TXT", {"INSTALLED"});
        // The tests run as a user who may write anywhere, so the program
        // folder's writability is told, not found out.
        SetFolderWritableCheck(
            [this](const std::string &folder) { return folder != program || programWritable; });
    }
    void TearDown() override {
        SetFolderWritableCheck({});
        fs::remove_all(root);
    }

    fs::path root;
    std::string program;
    std::string home;
    bool programWritable = true;
};

} // namespace

TEST_F(DataFiles, ConfigFolderFollowsXdgThenHome) {
    const struct {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    } table[] = {
        {"/cfg", "/home/ann", "/cfg/quillon"},
        {std::nullopt, "/home/ann", "/home/ann/.config/quillon"},
        {"", "/home/ann", "/home/ann/.config/quillon"},
        {"relative/cfg", "/home/ann", "/home/ann/.config/quillon"}, // relative values are ignored
        {std::nullopt, std::nullopt, ""},
    };
    for (const auto &row : table) {
        ScopedEnv xdg("XDG_CONFIG_HOME", row.xdg);
        ScopedEnv homeVar("HOME", row.home);
        EXPECT_EQ(UserConfigFolder(), row.expected) << row.xdg.value_or("(unset)");
    }
}

// A writable program folder: everything stays beside the program, even when
// the user's configuration folder holds copies from an installed program.
TEST_F(DataFiles, WritableProgramFolderKeepsFilesBesideIt) {
    ScopedEnv xdg("XDG_CONFIG_HOME", home + "/.config");
    fs::create_directories(home + "/.config/quillon");
    WriteTextLines(home + "/.config/quillon/KEYWORDS.TXT", {"MINE"});
    EXPECT_EQ(DataFileForReading(program, "KEYWORDS.TXT"), program + "/KEYWORDS.TXT");
    EXPECT_EQ(DataFileForWriting(program, "DefaultSetup.THS"), program + "/DefaultSetup.THS");
}

// A read-only program folder: the installed file until the user saves, the
// user's copy from then on.
TEST_F(DataFiles, ReadOnlyProgramFolderUsesTheConfigFolder) {
    programWritable = false;
    ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv homeVar("HOME", home);
    const std::string config = home + "/.config/quillon";

    EXPECT_EQ(DataFileForReading(program, "KEYWORDS.TXT"), program + "/KEYWORDS.TXT");
    EXPECT_EQ(DataFileForReading(program, "DefaultSetup.THS"), program + "/DefaultSetup.THS");
    EXPECT_FALSE(fs::exists(config)); // reading creates nothing

    const std::string target = DataFileForWriting(program, "DefaultSetup.THS");
    EXPECT_EQ(target, config + "/DefaultSetup.THS");
    EXPECT_TRUE(fs::is_directory(config));
    WriteTextLines(target, {"SAVED"});
    EXPECT_EQ(DataFileForReading(program, "DefaultSetup.THS"), target);
    EXPECT_EQ(ReadTextLines(DataFileForReading(program, "DefaultSetup.THS")),
              std::vector<std::string>{"SAVED"});

    WriteTextLines(DataFileForWriting(program, "KEYWORDS.TXT"), {"MINE"});
    EXPECT_EQ(ReadTextLines(DataFileForReading(program, "KEYWORDS.TXT")),
              std::vector<std::string>{"MINE"});
    EXPECT_EQ(ReadTextLines(program + "/KEYWORDS.TXT"), std::vector<std::string>{"INSTALLED"});
}

// With no configuration folder to go to, the program folder is used as
// before, and a save there fails as any save to a read-only folder does.
TEST_F(DataFiles, ReadOnlyProgramFolderWithoutHome) {
    programWritable = false;
    ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv homeVar("HOME", std::nullopt);
    EXPECT_EQ(DataFileForReading(program, "KEYWORDS.TXT"), program + "/KEYWORDS.TXT");
    EXPECT_EQ(DataFileForWriting(program, "KEYWORDS.TXT"), program + "/KEYWORDS.TXT");
}

// Both programs load the keyword list and find the default setup where they
// are read; a missing list is told through the messages and changes nothing.
TEST_F(DataFiles, KeywordFileAndDefaultSetupAreTakenFromWhereTheyAreRead) {
    struct Recorded : MessageSink {
        std::vector<std::string> shown;
        void ShowMessage(const std::string &title, const std::string &text,
                         MessageIcon icon) override {
            shown.push_back(title + "|" + text + "|" + std::to_string(static_cast<int>(icon)));
        }
    };
    const std::string config = home + "/.config/quillon";
    const std::string missing = "File not found|The File KEYWORDS.TXT could not be found.|" +
                                std::to_string(static_cast<int>(MessageIcon::Error));
    const struct {
        const char *name;
        bool writable;
        bool installed; // KEYWORDS.TXT beside the program
        bool copies;    // the user's KEYWORDS.TXT and DefaultSetup.THS
        std::vector<std::string> keywords;
        std::vector<std::string> shown;
        bool userSetup;
    } table[] = {
        {"beside the program", true, true, true, {"INSTALLED"}, {}, false},
        {"the user's copies", false, true, true, {"MINE"}, {}, true},
        {"installed, no copies", false, true, false, {"INSTALLED"}, {}, false},
        {"no list at all", true, false, false, {"EARLIER"}, {missing}, false},
        {"only the user's copies, but a writable folder",
         true,
         false,
         true,
         {"EARLIER"},
         {missing},
         false},
    };
    ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv homeVar("HOME", home);
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        programWritable = row.writable;
        fs::remove_all(config);
        fs::remove(program + "/KEYWORDS.TXT");
        if (row.installed)
            WriteTextLines(program + "/KEYWORDS.TXT", {"INSTALLED"});
        if (row.copies) {
            fs::create_directories(config);
            WriteTextLines(config + "/KEYWORDS.TXT", {"MINE"});
            WriteTextLines(config + "/DefaultSetup.THS", {"SAVED"});
        }
        KeywordList keywords(std::vector<std::string>{"EARLIER"});
        Recorded messages;
        LoadKeywordFile(program, keywords, messages);
        EXPECT_EQ(keywords.Entries(), row.keywords);
        EXPECT_EQ(messages.shown, row.shown);
        EXPECT_EQ(DefaultSetupFile(program),
                  row.userSetup ? config + "/DefaultSetup.THS" : program + "/DefaultSetup.THS");
    }
}

// What stands at a data file's place and cannot be read is said, not taken
// for a missing file; the user's copy of that kind is not passed over for the
// installed one; a FIFO is never opened (this test would wait for ever).
TEST_F(DataFiles, ADataFileThatCannotBeReadSaysWhy) {
    struct Counted : MessageSink {
        int shown = 0;
        void ShowMessage(const std::string &, const std::string &, MessageIcon) override {
            ++shown;
        }
    };
    const std::string config = home + "/.config/quillon";
    const struct {
        const char *name;
        void (*make)(const std::string &path);
        bool taken;          // chosen over the installed copy
        const char *message; // what loading says; empty: INSTALLED is loaded
    } table[] = {
        {"a loop of links", [](const std::string &p) { fs::create_symlink(p, p); }, true,
         "Cannot open file {}: Too many levels of symbolic links"},
        {"a FIFO", [](const std::string &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, true,
         "{} is not a regular file"},
        {"a folder", [](const std::string &p) { fs::create_directory(p); }, true,
         "{} is not a regular file"},
        {"a link that leads nowhere", [](const std::string &p) { fs::create_symlink("gone", p); },
         false, ""},
    };
    ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv homeVar("HOME", home);
    for (const bool installed : {true, false}) {
        for (const auto &row : table) {
            SCOPED_TRACE(std::string(row.name) + (installed ? ", the user's copy" : ", beside"));
            programWritable = !installed;
            fs::remove_all(config);
            fs::create_directories(config);
            fs::remove(program + "/KEYWORDS.TXT");
            const std::string copy = (installed ? config : program) + "/KEYWORDS.TXT";
            if (installed)
                WriteTextLines(program + "/KEYWORDS.TXT", {"INSTALLED"});
            row.make(copy);
            EXPECT_EQ(DataFileForReading(program, "KEYWORDS.TXT"),
                      row.taken || !installed ? copy : program + "/KEYWORDS.TXT");
            KeywordList keywords;
            Counted messages;
            std::string said;
            try {
                LoadKeywordFile(program, keywords, messages);
            } catch (const QuillonError &e) {
                said = TextWithReason(e);
            }
            std::string wanted = row.message;
            if (const auto at = wanted.find("{}"); at != std::string::npos)
                wanted.replace(at, 2, copy);
            EXPECT_EQ(said, wanted);
            // A link that leads nowhere: the installed list, or beside the
            // program the message of a missing list.
            if (wanted.empty()) {
                EXPECT_EQ(keywords.Entries(), installed ? std::vector<std::string>{"INSTALLED"}
                                                        : std::vector<std::string>{});
                EXPECT_EQ(messages.shown, installed ? 0 : 1);
            }
            fs::remove(copy);
        }
    }
}

// The real test asks the kernel with the running user's rights.
TEST(DataFilesWritable, RealCheck) {
    EXPECT_TRUE(FolderWritable(fs::temp_directory_path().string()));
    EXPECT_FALSE(FolderWritable("/nonexistent/folder"));
    if (::geteuid() != 0) {
        EXPECT_FALSE(FolderWritable("/proc"));
    }
}

// Run by tests/cli/install.sh as another user against an installed program
// folder that user cannot write to: the real writability test, no stand-in.
TEST(DataFilesInstalled, SaveGoesToTheConfigFolderAndIsReadBack) {
    const char *installed = std::getenv("QUILLON_INSTALLED_PROGRAM_FOLDER");
    if (!installed)
        GTEST_SKIP() << "only with QUILLON_INSTALLED_PROGRAM_FOLDER";
    const std::string program = installed;
    const std::string config = UserConfigFolder();
    ASSERT_FALSE(config.empty());
    ASSERT_FALSE(FolderWritable(program));
    EXPECT_EQ(DataFileForReading(program, "KEYWORDS.TXT"), program + "/KEYWORDS.TXT");
    EXPECT_EQ(DataFileForReading(program, "DefaultSetup.THS"), program + "/DefaultSetup.THS");
    const auto installedSetup = ReadTextLines(program + "/DefaultSetup.THS");

    const std::string target = DataFileForWriting(program, "DefaultSetup.THS");
    EXPECT_EQ(target, config + "/DefaultSetup.THS");
    WriteTextLines(target, {"Header", "Footer"});
    EXPECT_EQ(DataFileForReading(program, "DefaultSetup.THS"), target);
    EXPECT_EQ(ReadTextLines(DataFileForReading(program, "DefaultSetup.THS")),
              (std::vector<std::string>{"Header", "Footer"}));
    EXPECT_EQ(ReadTextLines(program + "/DefaultSetup.THS"), installedSetup);
}
#endif
