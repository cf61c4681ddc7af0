// The listing frame, the whole page around it, the download paragraph and the
// guard of "&Make whole page".
#include "TestFiles.h"
#include "core/keywords/KeywordList.h"
#include "core/page/PageBuilder.h"
#include "system/Errors.h"
#include "system/System.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#ifndef _WIN32
#include <unistd.h>
#endif
#include <vector>

namespace quillon {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A message box as it was asked for. The defaulted comparison covers title, text and icon, so a
// matcher over these values checks all three at once.
struct Shown {
    std::string title;
    std::string text;
    MessageIcon icon;
    bool operator==(const Shown &) const = default;
};

void PrintTo(const Shown &s, std::ostream *os) {
    *os << s.title << ": " << s.text << " (icon " << static_cast<int>(s.icon) << ")";
}

// Keeps the messages in the order they come. Nothing clears them, so several builds in one test
// add to the same list.
class RecordingMessages : public MessageSink {
  public:
    void ShowMessage(const std::string &title, const std::string &text, MessageIcon icon) override {
        shown.push_back({title, text, icon});
    }
    std::vector<Shown> shown;
};

const Shown kHeaderMissing{"Missing File", "The selected \"Header\" file does not exist.",
                           MessageIcon::Question};
const Shown kFooterMissing{"Missing File", "The selected \"Footer\" file does not exist.",
                           MessageIcon::Question};

const std::string kDocType = "<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">";
const std::string kMadeBy = "<!-- made by the Quillon Conversion Program version 1.0 -->";

// Spells out the fill at the end of expected lines, where a count is easier to check than a run of
// blanks.
std::string Blanks(std::size_t n) {
    return std::string(n, ' ');
}

// gtest makes a new fixture for each test, so the folder and the recorded messages start empty.
// Builds within one test share both.
class PageTest : public ::testing::Test {
  protected:
    std::string WriteFile(const std::string &name, const std::string &bytes) {
        return dir_.Write(name, bytes);
    }
    std::string PathOf(const std::string &name) const { return dir_.File(name); }

    // Builds a page into memory and returns its lines; messages go to messages_, and an exception
    // from BuildPage passes through to the test. No marks are handed over, so the listing is the
    // plain one, without anchors, numbers or links.
    std::vector<std::string> Build(PageMode mode, const std::vector<std::string> &work,
                                   const PageSettings &settings, std::string_view task = "demo.tsk",
                                   std::string_view current = "demo") {
        std::vector<std::string> page;
        VectorLineSink sink(page);
        BuildPage(mode, LinesOf(work), keywords_, task, current, settings, messages_, sink);
        return page;
    }

    // Design state with standard header and footer, picture background.
    static PageSettings Standard() {
        // Tests change single fields of this state. The names in headerFile and footerFile are not
        // files of the test folder, but with 'S' as both letters they are not looked up, so no
        // message appears.
        PageSettings s;
        s.headerLetter = 'S';
        s.footerLetter = 'S';
        s.backgroundKind = BackgroundKind::Picture;
        s.company = "Corvanth";
        s.designer = "Brellik";
        s.backgroundPicture = "back.gif";
        s.backgroundColor = "#FFFFCC";
        s.headerFile = "Header";
        s.footerFile = "Footer";
        s.exitLink = "../index.html";
        return s;
    }

    test::TempDir dir_;
    // MOVE is the one keyword, so it is the one word that the expected listings show in bold.
    KeywordList keywords_{std::vector<std::string>{"MOVE"}};
    RecordingMessages messages_;
};

std::string Credits() {
    return "<!-- https://www.quillon.example/ QD 25.04.2000-->";
}

// These six lines are the frame around any listing here: four before the work lines and two after.
// The tests below that add 6 to a line count rely on it.
TEST_F(PageTest, EmptyTextGivesTheFrameAlone) {
    EXPECT_THAT(
        Build(PageMode::Listing, {}, Standard()),
        ElementsAre(kMadeBy, Credits(), "<blockquote>", "<pre>", "</pre>", "</blockquote>"));
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(PageTest, CreditsCommentEndsDirectlyAfterTheDate) {
    const auto page = Build(PageMode::Listing, {}, Standard());
    ASSERT_GE(page.size(), 2u);
    EXPECT_THAT(page[1], ::testing::StartsWith("<!-- "));
    EXPECT_THAT(page[1], ::testing::EndsWith(" 25.04.2000-->"));
}

// An empty work line still gives a line, of one blank, so listing lines and work lines stay in
// step. The fill of the third line stands between the statement and its remark, and "<" is escaped
// without adding to the words marked.
TEST_F(PageTest, EveryWorkLineGivesOneListingLineInOrder) {
    const auto page = Build(PageMode::Listing, {"MOVE X", "", "A<B 'c"}, Standard());
    EXPECT_THAT(
        page, ElementsAre(kMadeBy, Credits(), "<blockquote>", "<pre>", "<B>MOVE</B> X" + Blanks(62),
                          " ", "A&lt;B" + Blanks(31) + "<i><FONT COLOR=\"#000099\">'c</FONT></i>",
                          "</pre>", "</blockquote>"));
}

// In a whole page the letter 'F' with an absent file would bring a message. Here the result is the
// six frame lines and one work line, and no message.
TEST_F(PageTest, ListingModeIgnoresTheWholePageSettings) {
    PageSettings s = Standard();
    s.headerLetter = 'F';
    s.headerFile = PathOf("absent");
    EXPECT_EQ(Build(PageMode::Listing, {"A"}, s).size(), 7u);
    EXPECT_TRUE(messages_.shown.empty());
}

struct DownloadCase {
    const char *name;
    bool button;
    DownloadPlace place;
    int index; // where the paragraph stands in the 'C' page of one line; -1 none
};

// PageTest already derives from gtest's Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class DownloadPlacement : public PageTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(DownloadPlacement, StandsWhereChosen) {
    const DownloadCase &c = GetParam();
    PageSettings s = Standard();
    s.downloadButton = c.button;
    s.downloadPlace = c.place;
    auto page = Build(PageMode::Listing, {"X"}, s, "demo.tsk");
    std::vector<std::string> frame = {kMadeBy, Credits(), "<blockquote>", "<pre>",
                                      "X ",    "</pre>",  "</blockquote>"};
    // Insertion is before the given index. Index 3 puts the paragraph between the opening
    // blockquote and pre, and index 6 between the closing pre and the closing blockquote, so in
    // both places it stays inside the quote but outside the listing.
    if (c.index >= 0)
        frame.insert(frame.begin() + c.index, DownloadLink("demo.tsk"));
    EXPECT_EQ(page, frame);
}

// The last two cases show that the button decides first: when it is off, the chosen place has no
// effect.
INSTANTIATE_TEST_SUITE_P(Places, DownloadPlacement,
                         ::testing::Values(DownloadCase{"top", true, DownloadPlace::Top, 3},
                                           DownloadCase{"bottom", true, DownloadPlace::Bottom, 6},
                                           DownloadCase{"neither", true, DownloadPlace::None, -1},
                                           DownloadCase{"off_top", false, DownloadPlace::Top, -1},
                                           DownloadCase{"off_bottom", false, DownloadPlace::Bottom,
                                                        -1}),
                         [](const auto &info) { return std::string(info.param.name); });

// The target stands in the tag without quotes, so a blank in a name would end it early;
// percent-encoding keeps it whole. The sizes pin down the fixed pieces, in which the blanks count:
// one ends with a blank and the next begins with one.
TEST(DownloadLink, PiecesAndNames) {
    const std::string imagePiece =
        "><img SRC=\"download.JPG\" ALT=\"Download Button\" border=0  height=37 ";
    const std::string textPiece = " width=83 align=LEFT></a> Download this Task : <br>";
    ASSERT_EQ(imagePiece.size(), 67u);
    ASSERT_EQ(textPiece.size(), 51u);
    EXPECT_EQ(DownloadLink("demo.tsk"),
              "<p><a href= demo.tsk" + imagePiece + textPiece + "DEMO.TSK<br><br>");
    EXPECT_EQ(DownloadLink(""), "<p><a href= " + imagePiece + textPiece + "<br><br>");
    // Only the file-name part is named, whatever folder came with it; "\\"
    // and ":" are letters of that name on POSIX, separators on Windows.
    EXPECT_EQ(DownloadLink("/home/me/Demo.Tsk"), DownloadLink("Demo.Tsk"));
    // Where "/" is the one separator, the name begins after the last "/", and the colon and
    // backslashes belong to it: they are encoded as %3A and %5C in the target and shown as they
    // are in the text.
    if (FolderSeparators() == "/")
        EXPECT_EQ(DownloadLink("/t/C:\\tasks\\Demo.Tsk"), "<p><a href= C%3A%5Ctasks%5CDemo.Tsk" +
                                                              imagePiece + textPiece +
                                                              "C:\\TASKS\\DEMO.TSK<br><br>");
    else
        EXPECT_EQ(DownloadLink("/t/C:\\tasks\\Demo.Tsk"), DownloadLink("Demo.Tsk"));
    // The target is percent-encoded, the visible capitals escaped; only a to z change.
    EXPECT_EQ(DownloadLink("my task.tsk"),
              "<p><a href= my%20task.tsk" + imagePiece + textPiece + "MY TASK.TSK<br><br>");
    // One name, two treatments: the byte E9 becomes %E9 in the target but stays a raw byte in the
    // visible text, and it is not turned into a capital because it lies outside a to z.
    EXPECT_EQ(DownloadLink("a&b<\"\xe9~_-.tsk"), "<p><a href= a%26b%3C%22%E9~_-.tsk" + imagePiece +
                                                     textPiece +
                                                     "A&amp;B&lt;&quot;\xe9~_-.TSK<br><br>");
}

// An apostrophe is left alone by EscapeHtml. PercentEncode keeps letters, digits and the four
// signs "-._~" and turns other bytes into two capital hex digits, "/" included, so it suits a
// single name and not a whole path.
TEST(PageValues, EscapeAndPercentEncode) {
    EXPECT_EQ(EscapeHtml("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e'f");
    EXPECT_EQ(EscapeHtml(""), "");
    EXPECT_EQ(PercentEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(PercentEncode(" %/\x01\xff"), "%20%25%2F%01%FF");
}

// The expected standard header, to stand after the doctype and the two comments. With a body line
// it has ten lines, without one nine, so the heading moves up by one when no background is set.
// The blank after the closing HEAD tag belongs to the line.
std::vector<std::string> StandardHeader(const std::string &name, const std::string &bodyLine) {
    std::vector<std::string> lines = {"<HTML>",
                                      "<HEAD>",
                                      "<TITLE>Program Listing : " + name + " </TITLE>",
                                      "<META NAME=\"GENERATOR\" Content=\"Quillon Vuvivevaz\">",
                                      "<meta name=\"Compagny \" Content=\"Corvanth\">",
                                      "<meta name=\"Author   \" Content=\"Brellik\">",
                                      "</HEAD> "};
    // An empty bodyLine means that no BODY line is written at all, not that an empty line is.
    if (!bodyLine.empty())
        lines.push_back(bodyLine);
    lines.push_back("<center><font size=+2> " + name + " </font>");
    lines.push_back("<hr WIDTH=\"90%\"></center>");
    return lines;
}

// The literals of the second entry have no comma between them, so they join into one line; the
// footer is five lines, not seven.
const std::vector<std::string> kStandardFooter = {
    "<blockquote>",
    "<br><a href=\" file:///../index.html\">Back to main Index</a>"
    "&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp"
    "<a href=javascript:window.history.go(-1)>Back</a></p>",
    "</blockquote>", "</BODY>", "</HTML>"};

// Puts the parts of an expected page one behind the other, so that a test can name the header,
// listing and footer and compare the whole page at once.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const std::vector<std::string> kListingOfX = {"<blockquote>", "<pre>", "X ", "</pre>",
                                              "</blockquote>"};

struct BackgroundCase {
    const char *name;
    BackgroundKind kind;
    std::string picture;
    std::string bodyLine;
};

class StandardPage : public PageTest, public ::testing::WithParamInterface<BackgroundCase> {};

// The current name comes with a folder, while the title and heading are expected to show just
// demo.tsk. Comparing the whole page also fixes the order of its parts and shows that nothing
// stands between them.
TEST_P(StandardPage, HeaderBodyLineAndFooter) {
    const BackgroundCase &c = GetParam();
    PageSettings s = Standard();
    s.backgroundKind = c.kind;
    s.backgroundPicture = c.picture;
    const auto page = Build(PageMode::WholePage, {"X"}, s, "demo.tsk", "/work/demo.tsk");
    EXPECT_EQ(page, Join({{kDocType, kMadeBy, Credits()},
                          StandardHeader("demo.tsk", c.bodyLine),
                          kListingOfX,
                          kStandardFooter}));
    EXPECT_TRUE(messages_.shown.empty());
}

// An empty picture name still gives a BODY line with the bare prefix. With a colour the picture
// field is ignored, and with no background both are, even though a picture is named.
INSTANTIATE_TEST_SUITE_P(
    Backgrounds, StandardPage,
    ::testing::Values(BackgroundCase{"picture", BackgroundKind::Picture, "back.gif",
                                     "<BODY BACKGROUND=\" file:///back.gif\" >"},
                      BackgroundCase{"empty_picture", BackgroundKind::Picture, "",
                                     "<BODY BACKGROUND=\" file:///\" >"},
                      BackgroundCase{"color", BackgroundKind::Color, "no such file",
                                     "<BODY bgcolor=\"#FFFFCC\">"},
                      BackgroundCase{"neither", BackgroundKind::None, "back.gif", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The title comes from the current name, not from the task name: demo is shown, without the ending
// that the task name has.
TEST_F(PageTest, PageNameIsTheFileNamePartOfTheCurrentName) {
    const auto page = Build(PageMode::WholePage, {}, Standard(), "demo.tsk", "demo");
    // In a whole page with a standard header and a background, three lines come before the header.
    // The title is its third line, so index 5; the BODY line is at 10, the heading at 11 and the
    // rule at 12.
    ASSERT_GT(page.size(), 13u);
    EXPECT_EQ(page[5], "<TITLE>Program Listing : demo </TITLE>");
    EXPECT_EQ(page[11], "<center><font size=+2> demo </font>");
}

// A name in the page's own encoding, Windows-1252, in the title, the heading
// and the download text; the download target keeps its percent-encoded bytes.
struct NameCase {
    const char *label;
    std::string name;     // the task's name as the program holds it
    std::string shown;    // in the title and heading
    std::string capitals; // in the download text
};

class PageName : public PageTest, public ::testing::WithParamInterface<NameCase> {};

// Three forms of one name are checked: converted and escaped in the title and heading, the same
// with capitals in the download text, and the bytes as given, percent-encoded, in the target.
TEST_P(PageName, TitleHeadingAndDownloadTextInThePageEncoding) {
    const NameCase &c = GetParam();
    PageSettings s = Standard();
    s.downloadButton = true;
    s.downloadPlace = DownloadPlace::Top;
    const auto page = Build(PageMode::WholePage, {}, s, c.name, c.name);
    // The opening blockquote is at 13, so with the button at the top the download paragraph is at
    // 14, ahead of pre.
    ASSERT_GT(page.size(), 14u);
    EXPECT_EQ(page[5], "<TITLE>Program Listing : " + c.shown + " </TITLE>");
    EXPECT_EQ(page[11], "<center><font size=+2> " + c.shown + " </font>");
    EXPECT_EQ(page[14], DownloadLink(c.name));
    EXPECT_THAT(page[14], ::testing::EndsWith("<br>" + c.capitals + "<br><br>"));
    EXPECT_THAT(page[14], ::testing::StartsWith("<p><a href= " + PercentEncode(c.name) + ">"));
}

// Valid UTF-8 is turned into one Windows-1252 byte where there is one: C3 A9 becomes E9, and the
// euro sign becomes 80. Other characters become decimal references, as D0 B7 gives 1079. Bytes
// that are not valid UTF-8, surrogates and overlong forms among them, stay as they are. References
// such as "&lt;" keep their small letters in the capitals, so just the name itself is raised.
INSTANTIATE_TEST_SUITE_P(
    Names, PageName,
    ::testing::Values(
        NameCase{"ascii", "demo.tsk", "demo.tsk", "DEMO.TSK"},
        NameCase{"latin", "caf\xc3\xa9.tsk", "caf\xe9.tsk", "CAF\xe9.TSK"},
        NameCase{"euro", "\xe2\x82\xac.tsk", "\x80.tsk", "\x80.TSK"},
        NameCase{"cyrillic", "\xd0\xb7\xd0\xb0\xd0\xb4\xd0\xb0\xd1\x87\xd0\xb0.tsk",
                 "&#1079;&#1072;&#1076;&#1072;&#1095;&#1072;.tsk",
                 "&#1079;&#1072;&#1076;&#1072;&#1095;&#1072;.TSK"},
        NameCase{"not_utf8", "caf\xe9 \xc3.tsk", "caf\xe9 \xc3.tsk", "CAF\xe9 \xc3.TSK"},
        NameCase{"escaped", "<&>\xc3\xa9\".tsk", "&lt;&amp;&gt;\xe9&quot;.tsk",
                 "&lt;&amp;&gt;\xe9&quot;.TSK"},
        NameCase{"outside_bmp", "\xf0\x9f\x98\x80.tsk", "&#128512;.tsk", "&#128512;.TSK"},
        NameCase{"surrogate_bytes", "\xed\xa0\x80.tsk", "\xed\xa0\x80.tsk", "\xed\xa0\x80.TSK"},
        NameCase{"overlong", "\xc0\xaf.tsk", "\xc0\xaf.tsk", "\xc0\xaf.TSK"}),
    [](const auto &info) { return std::string(info.param.label); });

// Each value is set to text that would break out of its tag or attribute if it were written raw.
// The exit link is escaped but not percent-encoded, so its "?" and "=" keep their meaning as a
// query.
TEST_F(PageTest, PageValuesAreEscaped) {
    PageSettings s = Standard();
    s.company = "A \"B\" & C";
    s.designer = "<me>";
    s.backgroundPicture = "a&b.gif";
    s.exitLink = "i.html?a=1&b=\"2\"";
    auto page = Build(PageMode::WholePage, {}, s, "", "x<y>&\".tsk");
    EXPECT_EQ(page[5], "<TITLE>Program Listing : x&lt;y&gt;&amp;&quot;.tsk </TITLE>");
    EXPECT_EQ(page[7], "<meta name=\"Compagny \" Content=\"A &quot;B&quot; &amp; C\">");
    EXPECT_EQ(page[8], "<meta name=\"Author   \" Content=\"&lt;me&gt;\">");
    EXPECT_EQ(page[10], "<BODY BACKGROUND=\" file:///a&amp;b.gif\" >");
    EXPECT_EQ(page[11], "<center><font size=+2> x&lt;y&gt;&amp;&quot;.tsk </font>");
    EXPECT_THAT(page, ::testing::Contains(::testing::StartsWith(
                          "<br><a href=\" file:///i.html?a=1&amp;b=&quot;2&quot;\">Back")));

    // The colour stands in a BODY line of its own kind, so it needs a second build; the first one
    // used the picture.
    s.backgroundKind = BackgroundKind::Color;
    s.backgroundColor = "\"red\"";
    page = Build(PageMode::WholePage, {}, s);
    EXPECT_EQ(page[10], "<BODY bgcolor=\"&quot;red&quot;\">");
}

// The files are cut into lines at CR LF, a lone CR and LF, and a last line without an end still
// counts. Their text is not escaped, as the "&" in the body tag shows, since it is already markup.
// The file takes the place of the whole standard header or footer, while the doctype and the two
// comments stay.
TEST_F(PageTest, HeaderAndFooterFilesAreInsertedUnchanged) {
    PageSettings s = Standard();
    s.headerLetter = 'F';
    s.footerLetter = 'F';
    s.headerFile = WriteFile("head.htm", "<html>\r\n<body a=\"&\">\r<h1>x</h1>\n");
    s.footerFile = WriteFile("foot.htm", "</body>\r\n</html>");
    EXPECT_EQ(Build(PageMode::WholePage, {"X"}, s),
              Join({{kDocType, kMadeBy, Credits(), "<html>", "<body a=\"&\">", "<h1>x</h1>"},
                    kListingOfX,
                    {"</body>", "</html>"}}));
    EXPECT_TRUE(messages_.shown.empty());
}

// The two letters are read apart from each other: a header from a file goes with a standard
// footer. The 'x' shows that the letter need not be 'F' to mean a file.
TEST_F(PageTest, HeaderFileWithStandardFooter) {
    PageSettings s = Standard();
    s.headerLetter = 'x';
    s.headerFile = WriteFile("head.htm", "<html><body>\r\n");
    EXPECT_EQ(Build(PageMode::WholePage, {"X"}, s),
              Join({{kDocType, kMadeBy, Credits(), "<html><body>"}, kListingOfX, kStandardFooter}));
}

TEST_F(PageTest, MissingFilesAreReportedInOrderAndThePageGoesOn) {
    PageSettings s = Standard();
    s.headerLetter = 'x';
    s.footerLetter = 'F';
    s.headerFile = PathOf("Header");
    s.footerFile = PathOf("Footer");
    // The messages come while the page is built: the header one before the
    // listing, the footer one after it.
    class Interleaved : public LineSink, public MessageSink {
      public:
        // The view is copied into a string of its own, because the events are compared after the
        // build has ended.
        void AddLine(std::string_view line) override { events.emplace_back(line); }
        void ShowMessage(const std::string &, const std::string &text, MessageIcon) override {
            events.push_back("box: " + text);
        }
        std::vector<std::string> events;
    } both;
    // One object is passed as both the message sink and the line sink, so that lines and messages
    // fall into a single list in the order they happen. Two separate recorders could not show that
    // order.
    BuildPage(PageMode::WholePage, LinesOf({"X"}), keywords_, "demo.tsk", "demo", s, both, both);
    // A missing file adds its message but no line in its place, and the standard header or footer
    // does not step in for it.
    EXPECT_EQ(both.events, Join({{kDocType, kMadeBy, Credits(), "box: " + kHeaderMissing.text},
                                 kListingOfX,
                                 {"box: " + kFooterMissing.text}}));

    // The events above hold just the text of a message. This second build goes to messages_, still
    // empty until now, so that title and icon are compared too.
    Build(PageMode::WholePage, {"X"}, s);
    EXPECT_THAT(messages_.shown, ElementsAre(kHeaderMissing, kFooterMissing));
}

// The path exists, so a bare test for existence would let it through; a folder has to be reported
// just like a missing file.
TEST_F(PageTest, AFolderIsNotAHeaderFile) {
    PageSettings s = Standard();
    s.headerLetter = 'F';
    s.headerFile = dir_.Path().string();
    Build(PageMode::WholePage, {}, s);
    EXPECT_THAT(messages_.shown, ElementsAre(kHeaderMissing));
}

#ifndef _WIN32
// Unreadable files are made with POSIX modes (or /proc for root).
TEST_F(PageTest, UnreadableHeaderFileStopsTheBuild) {
    PageSettings s = Standard();
    s.headerLetter = 'F';
    if (::geteuid() == 0) {
        // Root reads every file it may open; this one exists and fails to read.
        s.headerFile = "/proc/self/mem";
    } else {
        s.headerFile = WriteFile("locked.htm", "<html>\r\n");
        // Taking away all permissions makes opening fail for an ordinary user. Root is not held
        // back by them, hence the other branch.
        std::filesystem::permissions(s.headerFile, std::filesystem::perms::none);
    }
    // A file that is there but cannot be read is an exception, not a message, so the build ends
    // here, whereas a missing file lets the page go on.
    EXPECT_THROW(Build(PageMode::WholePage, {"X"}, s), FileOpenError);
}
#endif

// The letter is compared exactly: a small 's' is not the standard 'S', and neither is a zero
// character. Both lead to the files, which are absent, so both messages come.
TEST_F(PageTest, ShortLayoutLettersMeanFiles) {
    PageSettings s = Standard();
    s.headerLetter = 's';
    s.footerLetter = '\0';
    s.headerFile = PathOf("none here");
    s.footerFile = PathOf("none there");
    Build(PageMode::WholePage, {}, s);
    EXPECT_THAT(messages_.shown, ElementsAre(kHeaderMissing, kFooterMissing));
}

// The first page is itself the text of the second. Four frame lines come before it, so line k of
// the first is line k + 4 of the second: 0 goes to 4 and the MOVE line from 4 to 8. Seven lines
// grow to thirteen.
TEST_F(PageTest, ConvertingTwiceListsTheFirstListing) {
    const auto first = Build(PageMode::Listing, {"MOVE X"}, Standard());
    const auto second = Build(PageMode::Listing, first, Standard());
    ASSERT_EQ(second.size(), first.size() + 6);
    EXPECT_EQ(second[4],
              "&lt;!-- made by the Quillon Conversion Program version 1.0 --&gt;" + Blanks(10));
    // B>MOVE</B> is one word, so MOVE is not marked again.
    EXPECT_EQ(second[8], "&lt;B&gt;MOVE&lt;/B&gt; X" + Blanks(63));
}

struct GuardCase {
    const char *name;
    std::string picture;
    bool passes;
};

// Derives straight from TestWithParam, since the guard builds no page and needs neither the folder
// nor the keywords of PageTest.
class Guard : public ::testing::TestWithParam<GuardCase> {};

// The result and the message go together: a refusal shows exactly one warning, and a pass shows
// nothing.
TEST_P(Guard, RefusesExactlyNone) {
    const GuardCase &c = GetParam();
    PageSettings s;
    s.backgroundPicture = c.picture;
    RecordingMessages messages;
    EXPECT_EQ(PageSetupChosen(s, messages), c.passes);
    if (c.passes)
        EXPECT_TRUE(messages.shown.empty());
    else
        EXPECT_THAT(messages.shown,
                    ElementsAre(Shown{"Page setup missing",
                                      "Before a page can be made, a page setup has to be selected.",
                                      MessageIcon::Warning}));
}

// The comparison is exact, in letter case and in blanks, so "None" and "none " count as pictures.
// An empty picture passes as well, and so does the text that a design may hold before a file is
// chosen.
INSTANTIATE_TEST_SUITE_P(Pictures, Guard,
                         ::testing::Values(GuardCase{"none", "none", false},
                                           GuardCase{"capital", "None", true},
                                           GuardCase{"trailing_blank", "none ", true},
                                           GuardCase{"leading_blank", " none", true},
                                           GuardCase{"empty", "", true},
                                           GuardCase{"design_text", "Choose a file....", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The page streams: a source of many lines reaches the sink one by one,
// without the builder holding them.
TEST_F(PageTest, StreamsLinesFromTheSourceToTheSink) {
    // Keeps a count and the latest line instead of all of them, so the test itself does not hold
    // the page either. The line is copied because the view may not outlast the call.
    class CountingSink : public LineSink {
      public:
        void AddLine(std::string_view line) override {
            ++count;
            last = line;
        }
        std::size_t count = 0;
        std::string last;
    } sink;
    std::size_t produced = 0;
    // A source fills the line and returns true, or returns false at the end without touching it.
    // The counter is captured by reference, so it goes on from call to call: the lines run from
    // MOVE 0 to MOVE 199999.
    const LineSource source = [&produced](std::string &line) {
        if (produced == 200000)
            return false;
        line = "MOVE " + std::to_string(produced++);
        return true;
    };
    BuildPage(PageMode::Listing, source, keywords_, "", "", Standard(), messages_, sink);
    // The frame adds its six lines to the 200000 from the source. That the last line is the
    // closing blockquote shows that the frame was finished after the source ran out.
    EXPECT_EQ(sink.count, 200000u + 6u);
    EXPECT_EQ(sink.last, "</blockquote>");
}

} // namespace
} // namespace quillon
