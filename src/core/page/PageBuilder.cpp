/*
 * Writes the HTML page around a task's listing, and the listing itself, line by line into a
 * LineSink. BuildPage calls BeginPage, marks up each line its source yields and calls EndPage.
 * EndPage closes the pre and blockquote that BeginPage opened, so both need the same mode and
 * settings. Only a whole page gets a document type, a header and a footer, the last two either
 * built here or copied from a file; otherwise the result is a fragment to be set into another
 * page.
 */
#include "core/page/PageBuilder.h"

#include "core/AboutTexts.h"
#include "core/page/LineMarkup.h"
#include "core/text/Cp1252.h"
#include "system/Paths.h"

namespace quillon {

namespace {

constexpr std::string_view kDocumentType =
    "<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">";
constexpr std::string_view kMadeBy = "<!-- made by the Quillon Conversion Program version 1.0 -->";
constexpr std::string_view kCreditsDate = "25.04.2000";
constexpr std::string_view kAuthorInitials = "QD";

constexpr std::string_view kMissingFileTitle = "Missing File";

// The listing's marks: numbers drawn beside the lines, never part of their
// text (copying the listing copies no number), and the line an address
// names marked.
constexpr std::string_view kMarksStyle[] = {
    "<style type=\"text/css\">",
    "pre.listing { counter-reset: line }",
    "pre.listing span.n::before { counter-increment: line; content: counter(line);"
    " display: inline-block; min-width: 5ch; margin-right: 2ch; text-align: right;"
    " color: #808080 }",
    "pre.listing span:target { background-color: #FFFF99 }",
    "</style>",
};

// Has to agree with ListingMarks::Any for the marks MarksOf makes from the same settings: the
// style and the class on the pre are written on this answer, the marks on each line on the other.
bool HasMarks(const PageSettings &s) {
    return s.lineNumbers || s.lineLinks;
}

void AddMarksStyle(LineSink &page) {
    for (const auto line : kMarksStyle)
        page.AddLine(line);
}

// Copies the lines of a header or footer file into the page unchanged, or
// says that the file is not there.
void AddFile(const std::string &path, std::string_view which, MessageSink &messages,
             LineSink &page) {
    // A file that is not there does not stop the page: the message is shown and the page goes on
    // without that part.
    if (!FileExists(path)) {
        messages.ShowMessage(std::string(kMissingFileTitle),
                             "The selected \"" + std::string(which) + "\" file does not exist.",
                             MessageIcon::Question);
        return;
    }
    TextLineReader reader(path);
    std::string line;
    while (reader.Next(line))
        page.AddLine(line);
}

// Leaves the HTML element open for the footer to close, so a footer file used with this header has
// to do that itself.
void AddStandardHeader(std::string_view pageName, const PageSettings &s, LineSink &page) {
    // The page is Windows-1252: a name's UTF-8 would show as "cafÃ©".
    const std::string name = InPageEncoding(EscapeHtml(pageName));
    page.AddLine("<HTML>");
    page.AddLine("<HEAD>");
    page.AddLine("<TITLE>Program Listing : " + name + " </TITLE>");
    page.AddLine("<META NAME=\"GENERATOR\" Content=\"Quillon Vuvivevaz\">");
    page.AddLine("<meta name=\"Compagny \" Content=\"" + EscapeHtml(s.company) + "\">");
    page.AddLine("<meta name=\"Author   \" Content=\"" + EscapeHtml(s.designer) + "\">");
    if (HasMarks(s))
        AddMarksStyle(page);
    page.AddLine("</HEAD> ");
    if (s.backgroundKind == BackgroundKind::Picture)
        page.AddLine("<BODY BACKGROUND=\" file:///" + EscapeHtml(s.backgroundPicture) + "\" >");
    else if (s.backgroundKind == BackgroundKind::Color)
        page.AddLine("<BODY bgcolor=\"" + EscapeHtml(s.backgroundColor) + "\">");
    page.AddLine("<center><font size=+2> " + name + " </font>");
    page.AddLine("<hr WIDTH=\"90%\"></center>");
}

void AddStandardFooter(const PageSettings &s, LineSink &page) {
    // A site's page reaches the site's index by a relative address, which
    // works from a web server and from file:// alike.
    std::string links = s.indexLink.empty()
                            ? "<br><a href=\" file:///" + EscapeHtml(s.exitLink) + "\">"
                            : "<br><a href=\"" + EscapeHtml(s.indexLink) + "\">";
    links += "Back to main Index</a>";
    for (int i = 0; i < 12; ++i)
        links += "&nbsp";
    links += "<a href=javascript:window.history.go(-1)>Back</a></p>";
    page.AddLine("<blockquote>");
    page.AddLine(links);
    page.AddLine("</blockquote>");
    page.AddLine("</BODY>");
    page.AddLine("</HTML>");
}

} // namespace

// The vector is held by reference and must outlive the source. The position lives inside the
// lambda, so each call to LinesOf starts again at the first line, and calls past the end keep
// returning false.
LineSource LinesOf(const std::vector<std::string> &lines) {
    return [&lines, next = std::size_t{0}](std::string &line) mutable {
        if (next >= lines.size())
            return false;
        line = lines[next++];
        return true;
    };
}

// The double quote is escaped as well, because results also stand inside quoted attributes. Apply
// it once only: a second pass turns "&lt;" into "&amp;lt;".
std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

// Keeps letters, digits and "-._~" and writes every other byte as "%" and two hex digits: a blank,
// 0x20, gives 0x2 and 0x0, so "a b" becomes "a%20b". A slash is encoded too, so this suits a
// single name, not a path. The unsigned byte matters: a negative char would index outside kHex.
std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Uses the name without its folder in two forms: percent-encoded in the href, which has no quotes
// and would end at a blank, and in capitals as the caption. "my task.txt" links to "my%20task.txt"
// and reads "MY TASK.TXT".
std::string DownloadLink(std::string_view taskFileName) {
    const std::string name = ExtractFileName(taskFileName);
    std::string capitals = name;
    // Changes only a to z, so the bytes of a UTF-8 character pass through whole and InPageEncoding
    // can still read them.
    for (auto &c : capitals)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    std::string link = "<p><a href= ";
    link += PercentEncode(name);
    link += "><img SRC=\"download.JPG\" ALT=\"Download Button\" border=0  height=37 ";
    link += " width=83 align=LEFT></a> Download this Task : <br>";
    link += InPageEncoding(EscapeHtml(capitals));
    link += "<br><br>";
    return link;
}

// A background picture named "none" stands for a setup not yet chosen, whatever the background
// kind is; an empty name counts as chosen.
bool PageSetupChosen(const PageSettings &settings, MessageSink &messages) {
    if (settings.backgroundPicture != "none")
        return true;
    messages.ShowMessage("Page setup missing",
                         "Before a page can be made, a page setup has to be selected.",
                         MessageIcon::Warning);
    return false;
}

void BeginPage(PageMode mode, std::string_view taskFileName, std::string_view currentName,
               const PageSettings &settings, MessageSink &messages, LineSink &page) {
    const bool whole = mode == PageMode::WholePage;
    // Must stay the same test as the one that picks AddStandardHeader below; if they differed, the
    // style would appear twice or not at all.
    const bool styleInHead = whole && settings.headerLetter == 'S';
    if (whole)
        page.AddLine(kDocumentType);
    page.AddLine(kMadeBy);
    page.AddLine("<!-- " + std::string(kMakerHomePage) + " " + std::string(kAuthorInitials) + " " +
                 std::string(kCreditsDate) + "-->");
    if (whole) {
        if (settings.headerLetter == 'S')
            AddStandardHeader(ExtractFileName(currentName), settings, page);
        else
            AddFile(settings.headerFile, "Header", messages, page);
    }

    page.AddLine("<blockquote>");
    if (settings.downloadButton && settings.downloadPlace == DownloadPlace::Top)
        page.AddLine(DownloadLink(taskFileName));
    // Without marks the page gets neither style nor class, so it stays the plain one.
    if (!HasMarks(settings)) {
        page.AddLine("<pre>");
        return;
    }
    // Without the standard header there is no head of ours to hold the style.
    if (!styleInHead)
        AddMarksStyle(page);
    page.AddLine("<pre class=\"listing\">");
}

void EndPage(PageMode mode, std::string_view taskFileName, const PageSettings &settings,
             MessageSink &messages, LineSink &page) {
    // The pre ends first, so that the download link is not laid out as preformatted text.
    page.AddLine("</pre>");
    if (settings.downloadButton && settings.downloadPlace == DownloadPlace::Bottom)
        page.AddLine(DownloadLink(taskFileName));
    page.AddLine("</blockquote>");

    if (mode == PageMode::WholePage) {
        if (settings.footerLetter == 'S')
            AddStandardFooter(settings, page);
        else
            AddFile(settings.footerFile, "Footer", messages, page);
    }
}

// Labels and tasks are passed on only with anchors, since a label link needs an L<n> to lead to.
// The pointers are not owned: both objects must outlive the marks.
ListingMarks MarksOf(const PageSettings &settings, const LabelTable *labels,
                     const TaskLinks *tasks) {
    ListingMarks marks;
    marks.numbers = settings.lineNumbers;
    marks.anchors = settings.lineLinks;
    if (marks.anchors) {
        marks.labels = labels;
        marks.tasks = tasks;
    }
    return marks;
}

// The marks come apart from the settings and should be what MarksOf makes of them, or the lines
// and the page around them disagree.
void BuildPage(PageMode mode, const LineSource &lines, const KeywordList &keywords,
               std::string_view taskFileName, std::string_view currentName,
               const PageSettings &settings, MessageSink &messages, LineSink &page,
               const ListingMarks &marks) {
    BeginPage(mode, taskFileName, currentName, settings, messages, page);
    // Two buffers for the whole listing: no allocation per line.
    std::string line;
    ByteBuffer html;
    std::size_t number = 0;
    while (lines(line)) {
        html.Clear();
        // Counts every line read, blank ones too, as CollectLabels does; otherwise a label's line
        // number would lead to the wrong anchor.
        ++number;
        if (!marks.Any()) {
            page.AddLine(MarkupLineInto(html, line, keywords));
            continue;
        }
        OpenMarkedLine(html, marks, number);
        MarkupLinkedLineInto(html, line, keywords, marks);
        CloseMarkedLine(html, marks);
        // The whole buffer goes out, since the opening and closing marks lie around the marked-up
        // text. The next turn clears it, so the sink cannot keep the view.
        page.AddLine(html.View());
    }
    EndPage(mode, taskFileName, settings, messages, page);
}

} // namespace quillon
