// Automatic: the page it writes is the whole page of the task formatted line
// by line, as Format task and then Make whole page make it in the window,
// whatever the line ends, a NUL byte, a long line or the threads; without a
// page setup it writes nothing.
#include "TestFiles.h"
#include "core/keywords/KeywordList.h"
#include "core/page/Automatic.h"
#include "core/page/LineFormatter.h"
#include "core/page/PageBuilder.h"
#include "core/text/TextFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillon;
using quillon::test::TempDir;

namespace {

// Keeps the bytes of the page, and how often it was opened and finished.
class HeldPage : public OutputTarget, public LineSink {
  public:
    // Hands out the object itself as the sink, so whatever is added afterwards lands in bytes. The
    // count lets a test tell a page opened twice from one never opened.
    LineSink &Open() override {
        ++opened;
        return *this;
    }
    void Finish() override { ++finished; }
    // A line arrives without its break and gets CR LF here, while blocks and parts are kept just
    // as they come. The joined bytes can then be compared whatever mix of the three calls brought
    // them.
    void AddLine(std::string_view line) override {
        bytes.append(line);
        bytes.append("\r\n");
    }
    void AddBlock(std::string_view lines) override { bytes.append(lines); }
    void AddPart(std::string_view part) override { bytes.append(part); }

    std::string bytes;
    int opened = 0;
    int finished = 0;
};

class Recorded : public MessageSink {
  public:
    // Title and text are joined into one string, so two runs can be compared with a plain vector
    // comparison. The icon is not kept, and a difference in it would go unnoticed.
    void ShowMessage(const std::string &title, const std::string &text, MessageIcon) override {
        shown.push_back(title + ": " + text);
    }
    std::vector<std::string> shown;
};

// The window's way: the task's lines, each formatted, then the whole page of
// those lines.
std::string PageOfFormattedLines(const std::string &path, const FormatSettings &format,
                                 const PageSettings &page, const KeywordList &keywords,
                                 MessageSink &messages) {
    // Every line is read and formatted in place before BuildPage sees the first one. This path
    // takes no thread count, which makes its result the yardstick for the threaded runs.
    std::vector<std::string> lines = ReadTextLines(path);
    for (auto &line : lines)
        line = FormatLine(line, format);
    HeldPage held;
    BuildPage(PageMode::WholePage, LinesOf(lines), keywords, path, path, page, messages, held);
    return held.bytes;
}

const KeywordList &Keywords() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and all runs share one list. The last word starts with a byte outside ASCII.
    static const KeywordList keywords(std::vector<std::string>{
        "MOVE", "IF", "THEN", "GOSUB", "PRINT", "WAIT", "IDLE", "\xc4NDERN"});
    return keywords;
}

struct Setting {
    const char *name;
    FormatSettings format;
    PageSettings page;
};

// The second and third settings start as copies of the first, so they share its background
// picture. The third copies plain and not extras, so company, designer and exit link keep their
// defaults there.
std::vector<Setting> Settings() {
    PageSettings plain;
    plain.backgroundPicture = "back.gif";
    plain.headerLetter = 'S';
    plain.footerLetter = 'S';
    PageSettings extras = plain;
    extras.downloadButton = true;
    extras.downloadPlace = DownloadPlace::Top;
    extras.company = "Corvanth & <Sons>";
    extras.designer = "Brellik";
    extras.exitLink = "../index.html";
    PageSettings files = plain; // header and footer files that are not there
    files.headerLetter = 'F';
    files.footerLetter = 'F';
    files.downloadButton = true;
    files.downloadPlace = DownloadPlace::Bottom;
    return {
        {"nothing formatted", FormatSettings{}, plain},
        {"everything formatted", FormatSettings{true, true, true, false, 30}, extras},
        {"remarks aligned right, missing files", FormatSettings{true, true, true, true, 20}, files},
    };
}

std::string ManyLines() {
    std::string text;
    // Every ninth line, from 0 on, is the same remark. The others carry their index, so i = 1
    // gives X(1) and i = 10 gives X(10), and a numbered line lost or moved changes the page.
    for (int i = 0; i < 40000; ++i)
        text += i % 9 == 0 ? "'a remark alone\r\n"
                           : "IF X(" + std::to_string(i) + ")<=10 THEN MOVE X=1\t'step\r\n";
    return text;
}

} // namespace

TEST(Automatic, PageIsTheWholePageOfTheTaskFormattedLineByLine) {
    // 307,200 bytes without a break, longer than the 256 KB chunk that the chunked lines test
    // names.
    const std::string longLine(300 * 1024, 'M');
    const struct {
        const char *name;
        std::string bytes;
    } tasks[] = {
        {"a task", "' Homing\r\nMOVE X=1 'go\r\n\tIF A<B THEN GOSUB home\r\n"
                   "PRINT \"a=b 'not a remark\"\r\nWAIT IDLE\r\n\xe4nderN=\xe9t\xe9\r\n"},
        {"no final line break", "MOVE X=1 'go\r\nWAIT IDLE"},
        {"a NUL byte", std::string("MOVE X=1\r\nB=2\0C=3\r\nD=4\r\n", 23)},
        {"CR line ends", "MOVE X=1 'a\rIF A<B THEN GOSUB x\r\rPRINT \"a=b\"\r"},
        {"LF and mixed line ends", "A=1\nB=2\r\nC=3\rD=4\n\r\n"},
        {"empty", ""},
        {"one empty line", "\r\n"},
        {"a long line", "A=1\r\nMOVE X=1 " + longLine + "'end\r\nB=2\r\n"},
        {"many lines", ManyLines()},
    };
    TempDir dir;
    for (const auto &task : tasks) {
        // Each task overwrites the same file, so the path handed to both ways of making the page
        // stays the same and only the contents differ.
        const std::string path = dir.Write("task.tsk", task.bytes);
        for (const Setting &setting : Settings()) {
            Recorded expectedMessages;
            // Made once for each task and setting, outside the thread loop, so all three thread
            // counts are held against the same bytes and messages.
            const std::string expected = PageOfFormattedLines(path, setting.format, setting.page,
                                                              Keywords(), expectedMessages);
            for (unsigned threads : {1u, 2u, 3u}) {
                SCOPED_TRACE(std::string(task.name) + ", " + setting.name + ", " +
                             std::to_string(threads) + " threads");
                // Reader, page and messages are new for each run: the reader is used up by a run,
                // and leftovers in the page would spoil the bytes and both counts.
                TextLineReader reader(path);
                HeldPage page;
                Recorded messages;
                // A false result ends the test here, since the comparisons below only mean
                // something for a page that was made.
                ASSERT_TRUE(RunAutomatic(reader, path, setting.format, setting.page, Keywords(),
                                         messages, page, threads));
                EXPECT_EQ(page.bytes, expected);
                // The order counts as well as the texts, so the threaded run has to show the same
                // messages in the same sequence.
                EXPECT_EQ(messages.shown, expectedMessages.shown);
                EXPECT_EQ(page.opened, 1);
                EXPECT_EQ(page.finished, 1);
            }
        }
    }
}

TEST(Automatic, WithoutPageSetupShowsItsMessageAndOpensNothing) {
    TempDir dir;
    const std::string path = dir.Write("task.tsk", "MOVE X=1\r\n");
    PageSettings page;
    // The settings are otherwise at their defaults. With this value the run is expected to refuse,
    // while the settings of the test above name a picture and go through.
    page.backgroundPicture = "none";
    TextLineReader reader(path);
    HeldPage target;
    Recorded messages;
    EXPECT_FALSE(
        RunAutomatic(reader, path, FormatSettings{}, page, Keywords(), messages, target, 2));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Page setup missing: Before a page can be "
                                                       "made, a page setup has to be selected."});
    // Both counts at zero show that the refusal comes before the target is touched, not after a
    // page was opened and left empty.
    EXPECT_EQ(target.opened, 0);
    EXPECT_EQ(target.finished, 0);
    EXPECT_TRUE(target.bytes.empty());
}

TEST(Automatic, PageIsWrittenBesideTheTaskWithTheExtensionHtml) {
    // Only the part after the last dot of the file name is replaced, so my.prog.TSK keeps its
    // first dot. The dot in the folder v1.2 does not count, and nodot gets the extension added.
    const struct {
        const char *task;
        const char *page;
    } table[] = {
        {"demo.tsk", "demo.HTML"},
        {"my.prog.TSK", "my.prog.HTML"},
        {"v1.2/nodot", "v1.2/nodot.HTML"},
        {"/work/tasks/a.tsk", "/work/tasks/a.HTML"},
    };
    for (const auto &row : table)
        EXPECT_EQ(AutomaticPagePath(row.task), row.page) << row.task;
}
