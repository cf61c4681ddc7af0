// The help file's topics: headings with a context number start them.
#include "core/HelpFile.h"
#include "system/Errors.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

using namespace quillon;

TEST(HelpFile, TopicsRunFromHeadingToHeading) {
    const HelpBook book = ParseHelpText(
        "<html><head><title>Quillon &amp; Help</title><style>h1 { color: red; }</style></head>"
        "<body><p>before any topic</p>\n"
        "<H1 id=\"10\" data-keywords=\"main window; F1 ;; open\">The <b>main</b> window</h1>\n"
        "<p>First text.</p>\n"
        "<h1 id=\"9500\">History</h1><p>Second &lt;text&gt;.</p>"
        "<h1 id=\"x7\">Not a topic</h1><p>belongs to no topic</p>"
        "</body><h1 id=\"11\">after the body</h1></html>");
    EXPECT_EQ(book.title, "Quillon & Help");
    EXPECT_EQ(book.style, "h1 { color: red; }");
    ASSERT_EQ(book.topics.size(), 2u);
    EXPECT_EQ(book.topics[0].context, 10);
    EXPECT_EQ(book.topics[0].title, "The main window");
    EXPECT_EQ(book.topics[0].keywords, (std::vector<std::string>{"main window", "F1", "open"}));
    EXPECT_EQ(PlainText(book.topics[0].html), "The main window First text.");
    EXPECT_EQ(book.topics[1].context, 9500);
    EXPECT_TRUE(book.topics[1].keywords.empty());
    // A heading with an id that is no number ends the topic before it.
    EXPECT_EQ(PlainText(book.topics[1].html), "History Second <text>.");
    ASSERT_NE(book.Find(9500), nullptr);
    EXPECT_EQ(book.Find(9500)->title, "History");
    EXPECT_EQ(book.Find(11), nullptr);
    EXPECT_EQ(book.Find(0), nullptr);
}

TEST(HelpFile, TextsWithoutTopics) {
    for (const char *text : {"", "<html><body>no topics</body></html>", "<h1 id=\"10\">unclosed",
                             "<h1 id=\"\">empty id</h1>", "<h1 id=\"99999999999\">too long</h1>"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(ParseHelpText(text).topics.empty());
    }
}

TEST(HelpFile, MissingFileThrowsOpenError) {
    EXPECT_THROW(ReadHelpFile("/nonexistent/folder/QUILLON.HLP"), FileOpenError);
}

// The help file we ship has a titled topic for every context the program
// names, each once.
TEST(HelpFile, ShippedFileHasEveryContext) {
#ifdef QUILLON_SOURCE_DIR
    const std::filesystem::path source = QUILLON_SOURCE_DIR;
#else
    // Where the compiler was told this file is: the cross build's.
    const auto source = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
#endif
    const HelpBook book = ReadHelpFile((source / "resources" / "QUILLON.HLP").string());
    std::set<int> seen;
    for (const auto &topic : book.topics) {
        EXPECT_TRUE(seen.insert(topic.context).second) << topic.context;
        EXPECT_FALSE(topic.title.empty()) << topic.context;
        EXPECT_GT(PlainText(topic.html).size(), 200u) << topic.context;
    }
    for (int context : {10, 100, 110, 120, 130, 140, 150, 200, 210, 220, 300, 320, 9500})
        EXPECT_TRUE(seen.count(context)) << context;
}
