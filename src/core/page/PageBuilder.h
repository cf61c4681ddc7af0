// The page builder: the listing alone or a whole page,
// written line by line into a LineSink, so a task of millions of lines becomes
// a page with bounded memory.
#pragma once

#include "core/Messages.h"
#include "core/page/ListingMarks.h"
#include "core/page/PageChoices.h"
#include "core/text/TextFile.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class KeywordList;

// Everything the builder reads from the live page setup, taken at the moment
// the page is built.
struct PageSettings {
    bool downloadButton = false;
    DownloadPlace downloadPlace = DownloadPlace::None;
    char headerLetter = 'x'; // letter 6 of LayoutCode: 'S' standard, else the header file
    char footerLetter = 'x'; // letter 7 of LayoutCode: 'S' standard, else the footer file
    BackgroundKind backgroundKind = BackgroundKind::Picture;
    std::string company;
    std::string designer;
    std::string backgroundPicture;
    std::string backgroundColor;
    std::string headerFile;
    std::string footerFile;
    std::string exitLink;
    // Letter 11 of LayoutCode ('N' numbers, 'L' links, 'A' both), or the
    // converter's --line-numbers and --links: marks on the listing's lines.
    bool lineNumbers = false;
    bool lineLinks = false;
    // A site's page: where the standard footer's "Back to main Index" leads,
    // relative to the page; empty: the exit link, as on a page alone.
    std::string indexLink;
};

// Yields the work text's lines one by one into its argument; false at the end.
using LineSource = std::function<bool(std::string &)>;

// A LineSource over lines held in memory; lines must outlive it.
LineSource LinesOf(const std::vector<std::string> &lines);

// Text for an attribute or a heading: "&", "<", ">" and '"' as entities.
std::string EscapeHtml(std::string_view text);

// Every byte outside A-Z a-z 0-9 - . _ ~ as "%" and two upper-case hex digits.
std::string PercentEncode(std::string_view text);

// The download paragraph for the file-name part of taskFileName: the link
// percent-encodes its bytes, the text shows it in capitals in the page's
// encoding (InPageEncoding).
std::string DownloadLink(std::string_view taskFileName);

// The guard of "&Make whole page": a BackgroundPicture of exactly "none" means
// no page setup was chosen. Shows "Page setup missing" and returns false then.
bool PageSetupChosen(const PageSettings &settings, MessageSink &messages);

// The marks the settings ask for (none by default), with labels and task
// links for the listing's links.
ListingMarks MarksOf(const PageSettings &settings, const LabelTable *labels = nullptr,
                     const TaskLinks *tasks = nullptr);

// Builds the page: the listing alone, or the whole page around it.
// currentName's file-name part is the page's title and heading, escaped and
// in the page's encoding (InPageEncoding). A missing
// header or footer file is reported through messages and the page goes on
// without it; a file that exists but cannot be read throws FileOpenError.
// marks: see MarksOf; their labels must be those of lines.
void BuildPage(PageMode mode, const LineSource &lines, const KeywordList &keywords,
               std::string_view taskFileName, std::string_view currentName,
               const PageSettings &settings, MessageSink &messages, LineSink &page,
               const ListingMarks &marks = {});

// BuildPage in three steps, for a caller that marks up the listing's lines
// itself (each task line becomes MarkupLine of it): the page up to the
// listing's first line, then after its last.
void BeginPage(PageMode mode, std::string_view taskFileName, std::string_view currentName,
               const PageSettings &settings, MessageSink &messages, LineSink &page);
void EndPage(PageMode mode, std::string_view taskFileName, const PageSettings &settings,
             MessageSink &messages, LineSink &page);

} // namespace quillon
