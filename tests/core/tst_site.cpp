// The site's rules: the cross-reference scan of a line (set and read), the
// first remark, the names asked for, the manifest and what it decides, the
// pages' addresses and clashes, where RUN leads, and the engine stopping
// when asked.
#include "TestFiles.h"
#include "core/site/ContentHash.h"
#include "core/site/CrossReference.h"
#include "core/site/Site.h"
#include "core/site/SiteManifest.h"
#include "core/site/SiteTasks.h"
#include "core/text/TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

using namespace quillon;
using quillon::test::ReadBytes;
using quillon::test::TempDir;

namespace {

// The finds of one line as text: "VR(10) set, START defined".
std::string Finds(std::string_view line, const XrefNames &names = XrefNames::Defaults()) {
    std::vector<XrefFind> finds, walked;
    // The first scan may pass over a line that shows no sign of a find; the second is told to walk
    // it regardless. Both must agree, so each row given to Finds in the tests below also checks
    // the shortcut.
    ScanXrefLine(line, names, finds);
    ScanXrefLine(line, names, walked, true);
    EXPECT_EQ(finds, walked) << "passing over the line lost a find: " << line;
    std::string text;
    for (const auto &find : finds) {
        if (!text.empty())
            text += ", ";
        text += find.name;
        // Labels have no index and are shown without brackets.
        if (!find.index.empty())
            text += "(" + find.index + ")";
        // The kind's numeric value picks the word, so the words must stand in the order of the
        // enum's values; a kind added there needs its word here.
        static constexpr const char *kKinds[] = {"defined", "used", "set", "read"};
        text += std::string(" ") + kKinds[static_cast<int>(find.kind)];
    }
    return text;
}

// An empty finds means that the line must yield nothing.
struct ScanRow {
    const char *line;
    const char *finds;
};

TEST(SiteXref, SetAndReadOfIndexedNames) {
    // A name is set where a statement starts with it, which may be after THEN, ELSE or a label;
    // elsewhere it is read, as OP(8,ON) is after PRINT. Only a plain number serves as index, with
    // leading zeros dropped: VR(010) is VR(10), while VR(A), VR(2*3) and VR(-1) give nothing. In
    // VR(VR(1))=2 the outer index is no number, so only the inner VR(1) is found, and as read.
    const ScanRow rows[] = {
        {"VR(10)=0", "VR(10) set"},
        {"  VR( 10 ) = 5", "VR(10) set"},
        {"\tVR(10)=VR(10)+1", "VR(10) set, VR(10) read"},
        {"IF IN(4)=ON THEN GOSUB pick", "IN(4) read, PICK used"},
        {"IF X THEN VR(3)=1 ELSE VR(3)=2", "VR(3) set, VR(3) set"},
        {"if x then vr(3)=1", "VR(3) set"},
        {"OP(8,ON)", "OP(8) set"},
        {"OP(8, OFF) 'gripper open", "OP(8) set"},
        {"IF A THEN OP(8,ON)", "OP(8) set"},
        {"PRINT OP(8,ON)", "OP(8) read"},
        {"PRINT VR(10)", "VR(10) read"},
        {"A=VR(010)", "VR(10) read"},
        {"VR(0)=1", "VR(0) set"},
        {"VR(10) 'VR(11)=1", "VR(10) read"},
        {"PRINT \"VR(12)=1\";VR(13)", "VR(13) read"},
        {"PRINT \"unclosed VR(12)", ""},
        {"VR(A)=1", ""},
        {"VR(2*3)=1", ""},
        {"VR(-1)=1", ""},
        {"VR(VR(1))=2", "VR(1) read"},
        {"MOVR(3)=1", ""},
        {"VRX(3)=1", ""},
        {"VR(1)==2", "VR(1) set"},
        {"pick: VR(5)=1", "PICK defined, VR(5) set"},
        {"WA(150)", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(Finds(row.line), row.finds) << row.line;
}

TEST(SiteXref, LabelsDefinedAndUsed) {
    // Labels come out in upper case, so "Start:" and "GOTO start" meet under START. A jump counts
    // only with a space after the word and a bare name as target: a tab, a quoted name or a list
    // such as "start, 3" gives nothing. "a:b" defines nothing, though "pick: VR(5)=1" above, with
    // a space after the colon, does.
    const ScanRow rows[] = {
        {"start:", "START defined"},
        {"  Start: 'the loop", "START defined"},
        {"GOTO start", "START used"},
        {"gosub Pick", "PICK used"},
        {"CALL sub_1(3)", "SUB_1 used"},
        {"GOTO\tstart", ""},
        {"GOTO \"start\"", ""},
        {"PRINT \"GOTO start\"", ""},
        {"' GOTO start", ""},
        {"GOTO start, 3", ""},
        {"a:b", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(Finds(row.line), row.finds) << row.line;
}

// Most lines are passed over unwalked: those with no GOTO, GOSUB or CALL
// and no name before a bracket. What may hold one is found sixteen bytes at
// a time, so the cases stand at the start, the middle and the end of a
// sixteen.
TEST(SiteXref, LinesPassedOver) {
    // Several rows are near misses: "calc" and "count" begin like CALL, xGOTO and GOTOX contain a
    // whole keyword, and MOVEABS(1,2) has a bracket after a name nobody asked for. CALL and GOTO
    // alone end the line where a target should follow.
    const ScanRow rows[] = {
        {"VR\t(1)=2", "VR(1) set"},
        {"IF X THEN vr (1)=2", "VR(1) set"},
        {"MOVEABS(1,2) : WA(3)", ""},
        {"CALL", ""},
        {"GOTO", ""},
        {"xGOTO a", ""},
        {"GOTOX a", ""},
        {"gOsUb a", "A used"},
        {"calc = 1 : count = 2 : call b", "B used"},
        {"PRINT \"GOTO a\" ; VR(4)", "VR(4) read"},
        {"GOSUBB a", ""},
    };
    // The lead shifts the row against the blocks of sixteen. With 12 spaces a leading GOTO fills
    // bytes 12 to 15, the end of the first block; with 15 its G is the last byte of that block and
    // OTO falls into the next; with 40 it starts in the middle of the third.
    for (const std::size_t lead : {0u, 7u, 12u, 15u, 16u, 17u, 40u}) {
        for (const auto &row : rows) {
            const std::string line = std::string(lead, ' ') + row.line;
            EXPECT_EQ(Finds(line), row.finds) << lead << ": " << row.line;
            // The added remark holds both a jump and an indexed name, so the line can no longer be
            // passed over, yet the finds must stay the same. It also moves the end of the line
            // away from the end of the row.
            EXPECT_EQ(Finds(line + " 'GOTO z VR(9)=1"), row.finds) << lead << ": " << row.line;
        }
    }
}

// A task is scanned from marks made for a whole block at once; the lines,
// their remarks and finds must be those of the lines scanned one by one,
// wherever a line starts or ends in the block's words of sixty-four bytes,
// with every kind of line break, and on a block a long line made too large to
// mark.
TEST(SiteXref, WholeTaskFindsWhatItsLinesHold) {
    // The sixth row holds the first remark of the whole text, which the check of firstRemark at
    // the end relies on. A row with a remark placed before it would change that expected value.
    const std::vector<std::string> rows = {
        "VR\t(1)=2",
        "gOsUb a",
        "calc = 1 : count = 2 : call b",
        "PRINT \"GOTO a\" ; VR(4)",
        "start: GOTO start",
        "IF IN(4)=ON THEN GOSUB pick 'GOTO z VR(9)=1",
        "OP(8,ON)",
        "x:",
        "MOVEABS(1,2) : WA(3)",
        "",
        "'GOSUB c",
        "\"unclosed GOTO a",
    };
    // The order matters. The breaks are used in turn, so after "\r" comes "\r\n", not a lone "\n".
    // With the last two swapped round, an empty row could put "\n" straight behind "\r"; the two
    // would read as one break and the line count would be one short.
    const char *breaks[] = {"\r\n", "\n", "\r"};
    // The first pass has no long line and takes the marked way; the second adds one of 700000
    // letters, which makes the block too large to mark.
    for (const std::size_t longLine : {0u, 700000u}) {
        std::string text;
        std::vector<std::string> lines;
        std::size_t k = 0;
        // Leads of 0, 3, 6 up to 69 give 24 rounds of the 12 rows, 288 lines in all. They reach
        // past 64, so the rows themselves are pushed over the edge of a word.
        for (std::size_t lead = 0; lead < 70; lead += 3)
            for (const auto &row : rows) {
                lines.push_back(std::string(lead, ' ') + row);
                text += lines.back() + breaks[k++ % 3];
            }
        if (longLine > 0) {
            // The only jump stands at the very end of the long line, so a scan that gave up early
            // would miss it.
            lines.push_back(std::string(longLine, 'x') + " GOTO far");
            text += lines.back() + "\r\n";
        }
        // The end of the text must close this line as a break would, and its finds must still be
        // reported.
        lines.push_back("GOSUB last VR(7)");
        text += lines.back(); // no break after the last line

        TempDir dir;
        TextLineReader reader(dir.Write("t.tsk", text));
        TaskScan scan;
        ScanTaskText(reader, XrefNames::Defaults(), scan);
        // With a different line count the line numbers compared below would mean nothing, so the
        // test stops here.
        ASSERT_EQ(scan.lines, lines.size()) << longLine;
        // Runs on over all the lines and is not reset, so the marks must come in the order of the
        // lines and, within a line, in the order of the finds.
        std::size_t mark = 0;
        for (std::size_t n = 0; n < lines.size(); ++n) {
            std::vector<XrefFind> finds;
            ScanXrefLine(lines[n], XrefNames::Defaults(), finds);
            for (const auto &find : finds) {
                // Must stop the test, since the next statement indexes marks with this value.
                ASSERT_LT(mark, scan.marks.size()) << "line " << n + 1 << ": " << lines[n];
                // A mark holds only its line, its kind and a position in keys; name and index are
                // looked up there.
                const auto &key = scan.keys[scan.marks[mark].key];
                EXPECT_TRUE(scan.marks[mark].line == n + 1 && scan.marks[mark].kind == find.kind &&
                            key.name == find.name && key.index == find.index)
                    << "line " << n + 1 << ": " << lines[n];
                ++mark;
            }
        }
        // The loop shows that no find is missing; this shows that the task scan has none to spare.
        EXPECT_EQ(mark, scan.marks.size()) << longLine;
        EXPECT_EQ(scan.firstRemark, "GOTO z VR(9)=1");
    }
}

TEST(SiteXref, NamesAskedFor) {
    XrefNames names;
    // Assign gives back the name it refuses, or nothing when it takes the list. Between them
    // SplitList and Assign trim blanks, drop the empty entry, raise to upper case and keep a
    // repeated name once.
    EXPECT_FALSE(names.Assign(XrefNames::SplitList(" table , vr,,VR")));
    EXPECT_EQ(names.Names(), (std::vector<std::string>{"TABLE", "VR"}));
    // Only the first number in the brackets becomes the index, and IN is no longer found because
    // the new list replaced the default names.
    EXPECT_EQ(Finds("TABLE(2,3)=IN(4)", names), "TABLE(2) set");
    // VR is a good name and stands before the bad one, so a list taken over name by name would
    // already have lost TABLE.
    const auto bad = names.Assign(XrefNames::SplitList("VR,V R"));
    ASSERT_TRUE(bad);
    EXPECT_EQ(*bad, "V R");
    EXPECT_EQ(names.Names(), (std::vector<std::string>{"TABLE", "VR"}))
        << "a refused list changes nothing";
}

TEST(SiteXref, FirstRemark) {
    EXPECT_FALSE(RemarkOf("A=1"));
    EXPECT_EQ(*RemarkOf("A=1  '  the end \t"), "the end");
    // RemarkOf does not look at strings: the first apostrophe opens the remark even between
    // quotes, so y and the closing quote are what is left.
    EXPECT_EQ(*RemarkOf("PRINT \"x'y\""), "y\"");
    // An empty remark is not the same as none: here there is a value, an empty text, while "A=1"
    // above gives no value.
    EXPECT_EQ(*RemarkOf("'"), "");

    TempDir dir;
    const std::string path =
        dir.Write("t.tsk", "A=1\r\n'\r\n  ' first \r\n' second\nstart:\rGOTO start\r\nVR(1)=2");
    TextLineReader reader(path);
    TaskScan scan;
    ScanTaskText(reader, XrefNames::Defaults(), scan);
    EXPECT_EQ(scan.lines, 7u);
    EXPECT_EQ(scan.firstRemark, "first");
    EXPECT_EQ(scan.labels.LineOf("START"), 5u);
    // The checks below index the third mark, so a shorter list must end the test.
    ASSERT_EQ(scan.marks.size(), 3u);
    EXPECT_EQ(scan.marks[2].line, 7u);
    EXPECT_EQ(scan.keys[scan.marks[2].key].name, "VR");
}

TEST(SiteManifest, ReadsWhatItWrites) {
    SiteManifest manifest;
    // The path is the last field of its line and may contain blanks. The percent sign must be
    // escaped, or "%d." would be taken for an escape on reading.
    manifest.Set("a b/c%d.html", {0x0123456789abcdefull, 42, 7});
    manifest.Set("line\nbreak.html", {1, 2, 3});
    SiteManifest read;
    ASSERT_TRUE(read.Parse(manifest.Lines()));
    EXPECT_EQ(read, manifest);
    EXPECT_EQ(manifest.Lines()[2], "0000000000000001 0000000000000002 3 line%0Abreak.html");

    // Without the right heading the whole text is refused, unlike a single bad line, which costs
    // only itself.
    EXPECT_FALSE(read.Parse({"something else"}));
    // Each of the first three entries is spoilt in one place: a first number that is none, a
    // letter behind the third number, and an escape cut short.
    ASSERT_TRUE(read.Parse({"quillon-site 1", "zz 0000000000000002 3 x.html",
                            "0000000000000001 0000000000000002 3x y.html",
                            "0000000000000001 0000000000000002 3 bad%4.html",
                            "0000000000000001 0000000000000002 3 ok.html"}));
    EXPECT_EQ(read.Entries().size(), 1u) << "unreadable lines are skipped";
    EXPECT_TRUE(read.Find("ok.html"));

    // A manifest may have been edited by anyone: no path that leads out of
    // the site's folder, or to a file no site makes, is taken from it.
    std::vector<std::string> lines = {"quillon-site 1"};
    // Backslash and colon are refused on every system, not just where they separate folders. The
    // last path shows that a subfolder by itself is no reason for refusal.
    for (const char *path : {"../up.html", "/abs.html", "a/../../up.html", "a//b.html", "./a.html",
                             "a\\..\\up.html", "c:up.html", "notes.txt", "sub/ok.html"})
        lines.push_back(std::string("0000000000000001 0000000000000002 3 ") + path);
    ASSERT_TRUE(read.Parse(lines));
    // The ok.html from the parse before is gone as well: Parse replaces the entries, it does not
    // add to them.
    EXPECT_EQ(read.Entries().size(), 1u);
    EXPECT_TRUE(read.Find("sub/ok.html"));
}

TEST(SiteManifest, Decisions) {
    // The three values are the hash of the page's bytes, the hash of what it was made from, and
    // its size.
    const ManifestEntry entry{10, 20, 30};
    // The two flags are present and same, so missing has both false.
    const FileOnDisk same{true, true}, changed{true, false}, missing{};
    struct Row {
        const ManifestEntry *entry;
        std::uint64_t inputs;
        FileOnDisk disk;
        bool write;
    };
    // A page is left alone only when it has an entry, its inputs are unchanged and the file still
    // holds the noted bytes. Each row after the first breaks just one of these conditions.
    const Row rows[] = {
        {&entry, 20, same, false},   {&entry, 21, same, true},  {&entry, 20, changed, true},
        {&entry, 20, missing, true}, {nullptr, 20, same, true},
    };
    for (const auto &row : rows)
        EXPECT_EQ(MustWrite(row.entry, row.inputs, row.disk), row.write)
            << row.inputs << row.disk.present << row.disk.same;
    // Compares the hash of the new bytes, not of the inputs: changed inputs may still lead to the
    // same page, and that does not count as a difference.
    EXPECT_FALSE(ContentDiffers(&entry, 10, same));
    EXPECT_TRUE(ContentDiffers(&entry, 11, same));
    EXPECT_TRUE(ContentDiffers(&entry, 10, changed));
    EXPECT_TRUE(ContentDiffers(nullptr, 10, same));
    // A page no longer wanted is removed only while it still holds the bytes noted for it. If its
    // content has changed it stays, and if the file is gone only the entry is dropped.
    EXPECT_EQ(DecideLeftover(same), Leftover::Remove);
    EXPECT_EQ(DecideLeftover(changed), Leftover::Leave);
    EXPECT_EQ(DecideLeftover(missing), Leftover::Forget);
}

TEST(SiteManifest, LooksAtTheBytes) {
    TempDir dir;
    const std::string path = dir.Write("p.html", "<p>\r\n");
    const ManifestEntry entry{HashOf("<p>\r\n"), 0, 5};
    EXPECT_TRUE(LookAtFile(path, &entry).same);
    // This text is five bytes long like the one in the file, so the size cannot tell them apart
    // and the hash must.
    const ManifestEntry otherBytes{HashOf("<q>\r\n"), 0, 5};
    EXPECT_FALSE(LookAtFile(path, &otherBytes).same);
    EXPECT_TRUE(LookAtFile(path, &otherBytes).present);
    EXPECT_FALSE(LookAtFile(dir.File("none.html"), &entry).present);
    EXPECT_FALSE(LookAtFile(dir.Path().string(), &entry).present) << "a folder is no page";
}

TEST(SiteTasks, RelativeAddresses) {
    // Folders shared by both pages drop out, and each further folder of the first page costs one
    // "../". From x/y/a.html to x/z/b.html the x is shared, y is left by "../", and z/b.html
    // follows. Blanks and bytes above 127 are percent-encoded byte by byte, but the slashes stay.
    const char *const rows[][3] = {
        {"a.html", "index.html", "index.html"},
        {"sub/a.html", "index.html", "../index.html"},
        {"x/y/a.html", "index.html", "../../index.html"},
        {"x/y/a.html", "x/z/b.html", "../z/b.html"},
        {"x/a.html", "x/b.html", "b.html"},
        {"index.html", "my folder/caf\xc3\xa9.html", "my%20folder/caf%C3%A9.html"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(RelativeAddress(row[0], row[1]), row[2]) << row[0] << " -> " << row[1];
}

// Fills in by hand the fields the tests below need: Task("SUB", "c.tsk") has relative "SUB/c.tsk",
// stem "c" and page "SUB/c.html".
SiteTask Task(std::string folder, std::string fileName) {
    SiteTask task;
    task.folder = folder;
    task.fileName = fileName;
    task.relative = folder.empty() ? fileName : folder + "/" + fileName;
    task.stem = fileName.substr(0, fileName.rfind('.'));
    task.page = (folder.empty() ? "" : folder + "/") + task.stem + ".html";
    return task;
}

TEST(SiteTasks, ClashesAreRefusedWhole) {
    std::vector<SiteTask> tasks = {
        Task("", "a.tsk"),       Task("", "A.TSK"),    Task("", "Index.tsk"), Task("", "x.tsk"),
        Task("x.html", "b.tsk"), Task("SUB", "c.tsk"), Task("sub", "C.tsk"),  Task("sub", "d.tsk")};
    // Letter case is ignored because some file systems do not tell it apart: a.html and A.html
    // would be one file there, and so would SUB/c.html and sub/C.html. "F" is the folder that the
    // messages put before each task.
    RefuseClashes(tasks, "F");
    // The messages name the tasks with the system's separator.
    const auto told = [&](std::size_t i) {
        std::string text = tasks[i].failure;
        std::replace(text.begin(), text.end(), '\\', '/');
        return text;
    };
    EXPECT_EQ(told(0), "F/a.tsk and F/A.TSK would both write the page a.html (letter case aside); "
                       "neither is made.");
    // Both tasks are refused, but only the first of a pair carries the message, so a clash is
    // reported once.
    EXPECT_TRUE(tasks[1].refused && tasks[1].failure.empty()) << "told with the first";
    EXPECT_EQ(told(2),
              "F/Index.tsk would write the page Index.html, which is the site's own; not made.");
    // Task 3 would write a file x.html where task 4 needs a folder of that name. Only the file
    // gives way; task 4 is still made.
    EXPECT_NE(told(3).find("a folder of other pages"), std::string::npos);
    EXPECT_FALSE(tasks[4].refused);
    EXPECT_NE(told(5).find("SUB/c.tsk and F/sub/C.tsk"), std::string::npos);
    // Sharing a folder with a refused task, or one that differs in letter case alone, is no clash.
    EXPECT_FALSE(tasks[7].refused);
}

TEST(SiteTasks, RunLeadsToTheSameFolderFirst) {
    const std::vector<SiteTask> tasks = {Task("", "Home.tsk"), Task("a", "home.tsk"),
                                         Task("a", "pick.tsk"), Task("b", "other.tsk")};
    const SiteTaskLinks links(tasks);
    // Task 2 lies in folder a, so a/home.tsk wins although Home.tsk comes first in the list.
    EXPECT_EQ(SiteTaskLinks::From(links, 2).AddressOf("HOME"), "home.html");
    // Folder b has no such task, so the one in the top folder is taken, and the address keeps its
    // own spelling, Home.
    EXPECT_EQ(SiteTaskLinks::From(links, 3).AddressOf("home"), "../Home.html");
    EXPECT_EQ(SiteTaskLinks::From(links, 0).AddressOf("Pick"), "a/pick.html");
    // An empty address means that there is no page to lead to.
    EXPECT_EQ(SiteTaskLinks::From(links, 0).AddressOf("nothing"), "");
}

// Stops after the first page.
class StopAfterOne : public SiteProgress {
  public:
    void Stage(SiteStage stage, std::size_t) override { writing = stage == SiteStage::Writing; }
    // Steps of other stages count as 0, so a task that has merely been read cannot set off the
    // stop.
    void Step(std::size_t done) override { pagesDone = writing ? done : 0; }
    void Problem(const std::string &text) override { problems.push_back(text); }
    bool Cancelled() override { return writing && pagesDone >= 1; }
    bool writing = false;
    std::size_t pagesDone = 0;
    std::vector<std::string> problems;
};

// Drops the messages, as there is nobody to answer a box during a test.
class NoBoxes : public MessageSink {
  public:
    void ShowMessage(const std::string &, const std::string &, MessageIcon) override {}
};

TEST(Site, StopsWhenAskedAndNotesWhatItWrote) {
    // With threads, the index and the cross-reference are made while the
    // pages are written: a stop must leave neither, nor their temporary files.
    for (const unsigned threads : {1u, 2u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        TempDir dir;
        std::filesystem::create_directories(dir.Path() / "tasks");
        for (const char *name : {"a.tsk", "b.tsk", "c.tsk", "d.tsk"})
            ASSERT_TRUE(
                quillon::test::WriteBytes(dir.File(std::string("tasks/") + name), "A=1\r\n"));
        SiteRequest request;
        request.folder = dir.File("tasks");
        request.output = dir.File("out");
        request.threads = threads;
        // An empty text means the request can run; if it could not, the checks below would test
        // nothing.
        ASSERT_EQ(SiteRequestProblem(request), "");
        SiteInputs inputs;
        inputs.page.backgroundPicture = "back.gif";
        inputs.page.headerLetter = inputs.page.footerLetter = 'S';
        StopAfterOne progress;
        NoBoxes boxes;
        const SiteReport report = MakeSite(request, inputs, boxes, progress);
        EXPECT_TRUE(report.cancelled);
        // Being stopped is not reported as a problem.
        EXPECT_TRUE(progress.problems.empty());
        const std::string manifest = ReadBytes(dir.File("out/.quillon-site"));
        // The manifest is written even after a stop. The blank before the name and the break after
        // it make sure that a whole path is matched, not the tail of a longer one.
        EXPECT_NE(manifest.find(" a.html\r\n"), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(dir.File("out/a.html")));
        // With two threads another page may already be in work when the stop is seen, so the exact
        // count holds for one thread only.
        if (threads == 1) {
            EXPECT_EQ(report.written, 1u);
            EXPECT_FALSE(std::filesystem::exists(dir.File("out/b.html")));
        }
        // Nothing but the pages written and noted, and the manifest.
        std::size_t pages = 0;
        for (const auto &entry : std::filesystem::directory_iterator(dir.Path() / "out")) {
            const std::string name = entry.path().filename().string();
            if (name == ".quillon-site")
                continue;
            // A temporary file left behind would have no entry in the manifest and fail here.
            EXPECT_NE(manifest.find(" " + name + "\r\n"), std::string::npos) << name;
            EXPECT_NE(name, "index.html");
            EXPECT_NE(name, "xref.html");
            ++pages;
        }
        // Ties the report to the folder: a page counted but not there, or there but not counted,
        // shows up.
        EXPECT_EQ(pages, report.written);

        // Run again to the end: the pages made stay, the others come.
        class Whole : public SiteProgress {
          public:
            // Only Problem is given; the rest comes from the base class, whose Cancelled lets the
            // run go to its end.
            void Problem(const std::string &) override {}
        } whole;
        const SiteReport rest = MakeSite(request, inputs, boxes, whole);
        // Four tasks less the pages of the first run: with one thread 4 - 1 = 3. A page made again
        // without need would raise the count.
        EXPECT_EQ(rest.written, 4u - report.written);
        EXPECT_TRUE(rest.indexWritten && rest.xrefWritten);
        EXPECT_TRUE(std::filesystem::exists(dir.File("out/xref.html")));
    }
}

TEST(Site, RequestsThatCannotRun) {
    TempDir dir;
    // The inner folder must be real, as one row goes through "inner/.." and another uses it as the
    // folder of the tasks.
    std::filesystem::create_directories(dir.Path() / "tasks" / "inner");
    const std::string tasks = dir.File("tasks");
    struct Row {
        std::string folder, output, problem;
    };
    // Building the table also writes f.tsk, so the file is there before any row is checked. The
    // rows with /x and /new/site name folders that do not exist, which must still be seen to lie
    // inside the tasks. The reverse, tasks inside the output folder, is allowed, as the row with
    // an empty problem shows.
    const Row rows[] = {
        {dir.File("none"), dir.File("out"), "--site: " + dir.File("none") + ": no such folder"},
        {dir.Write("f.tsk", ""), dir.File("out"),
         "--site: " + dir.File("f.tsk") + " is not a folder"},
        {tasks, "", "--site needs -o OUT, the folder of the site"},
        {tasks, dir.File("f.tsk"), "-o: " + dir.File("f.tsk") + " is not a folder"},
        {tasks, tasks, "-o: " + tasks + " is the folder of the tasks itself"},
        {tasks, tasks + "/", "-o: " + tasks + "/ is the folder of the tasks itself"},
        {tasks, tasks + "/inner/../x",
         "-o: " + tasks + "/inner/../x lies inside " + tasks + ", the folder of the tasks"},
        {tasks, tasks + "/new/site",
         "-o: " + tasks + "/new/site lies inside " + tasks + ", the folder of the tasks"},
        {tasks + "/inner", tasks, ""},
        {tasks, dir.File("out"), ""},
    };
    for (const auto &row : rows) {
        SiteRequest request;
        request.folder = row.folder;
        request.output = row.output;
        // The whole message is compared, and it repeats the paths as they were given, such as
        // "/inner/../x", not as resolved.
        EXPECT_EQ(SiteRequestProblem(request), row.problem) << row.folder << " -o " << row.output;
    }
}

} // namespace
