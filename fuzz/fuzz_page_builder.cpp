// The page builder in both modes with fuzzed setup texts. Input, cut at NUL
// bytes: the task text, a setup file, a header file, a footer file, the task's
// file name, and one byte of switches. The setup file is loaded into a fresh
// page setup as the page setup dialog would load it (its errors stop the load
// where they stop it, as in the program), and the page is built from what the
// setup then holds. Properties: every line of the page is one line; with the
// program's own pieces of HTML taken out, no "<" or ">" is left and, outside
// the listing, no double quote: no task or setup text changes the structure
// of the page. The header and footer files are copied into the page as they
// are, so their brackets and quotes are taken out before they are written.
// A setup that asks for line numbers or links gets them, labels and all.
#include "FuzzSupport.h"
#include "core/keywords/KeywordList.h"
#include "core/page/LineMarkup.h"
#include "core/page/PageBuilder.h"
#include "core/setup/PageSetup.h"
#include "core/setup/SettingsFromSetup.h"
#include "system/Errors.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quillon;
using fuzzsupport::Check;
using fuzzsupport::Fail;

class NoMessages : public MessageSink {
  public:
    void ShowMessage(const std::string &, const std::string &, MessageIcon) override {}
};

// Every piece of HTML the page builder and the line markup write themselves.
const std::vector<std::string_view> &OwnPieces() {
    static const std::vector<std::string_view> pieces = {
        "<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">",
        "<!-- made by the Quillon Conversion Program version 1.0 -->",
        "<!-- ",
        "-->",
        "<HTML>",
        "<HEAD>",
        "<TITLE>",
        "</TITLE>",
        "<META NAME=\"GENERATOR\" Content=\"Quillon Vuvivevaz\">",
        "<meta name=\"Compagny \" Content=\"",
        "<meta name=\"Author   \" Content=\"",
        "\">Back to main Index</a>",
        "\">",
        "</HEAD>",
        "<BODY BACKGROUND=\" file:///",
        "\" >",
        "<BODY bgcolor=\"",
        "<center><font size=+2>",
        "</font>",
        "<hr WIDTH=\"90%\"></center>",
        "<br><a href=\" file:///",
        "<a href=javascript:window.history.go(-1)>Back</a></p>",
        "<blockquote>",
        "</blockquote>",
        "</BODY>",
        "</HTML>",
        "<pre>",
        "<pre class=\"listing\">",
        "</pre>",
        "<style type=\"text/css\">",
        "</style>",
        "<span id=\"L",
        "\" class=\"n\">",
        "<span class=\"n\">",
        "</span>",
        "<a href=\"#L",
        "</a>",
        "<p><a href= ",
        "><img SRC=\"download.JPG\" ALT=\"Download Button\" border=0  height=37 ",
        " width=83 align=LEFT></a> Download this Task : <br>",
        "<br><br>",
        kRemarkOpening,
        kRemarkClosing,
        kKeywordOpening,
        kKeywordClosing,
    };
    return pieces;
}

// Pieces are marked longest first, so a short piece never cuts into a longer
// one; a task or setup text holds no "<", ">" or '"' once escaped, so every
// occurrence of a piece is the program's own.
const std::vector<std::string_view> &PiecesLongestFirst() {
    static const std::vector<std::string_view> pieces = [] {
        auto sorted = OwnPieces();
        std::stable_sort(sorted.begin(), sorted.end(), [](std::string_view a, std::string_view b) {
            return a.size() > b.size();
        });
        return sorted;
    }();
    return pieces;
}

class CheckingSink : public LineSink {
  public:
    void AddLine(std::string_view line) override {
        Check(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos,
              "a page line holds a line end or a NUL");
        if (line == "</pre>")
            inListing_ = false;
        own_.assign(line.size(), false);
        for (const std::string_view piece : PiecesLongestFirst()) {
            for (std::size_t at = line.find(piece); at != std::string_view::npos;
                 at = line.find(piece, at + 1)) {
                if (std::find(own_.begin() + at, own_.begin() + at + piece.size(), true) ==
                    own_.begin() + at + piece.size())
                    std::fill(own_.begin() + at, own_.begin() + at + piece.size(), true);
            }
        }
        for (std::size_t i = line.find_first_of(inListing_ ? "<>" : "<>\"");
             i != std::string_view::npos;
             i = line.find_first_of(inListing_ ? "<>" : "<>\"", i + 1)) {
            if (own_[i])
                continue;
            Check(line[i] != '"', "a quote of a setup text reached the page");
            Fail("a bracket of a task or setup text reached the page");
        }
        if (line == "<pre>" || line == "<pre class=\"listing\">")
            inListing_ = true;
        ++lines;
    }
    std::size_t lines = 0;

  private:
    bool inListing_ = false;
    std::vector<bool> own_;
};

std::string Tame(std::string text) {
    for (auto &c : text)
        if (c == '<' || c == '>' || c == '"')
            c = '_';
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size) {
    const auto parts = fuzzsupport::Parts(data, size, 6);
    const unsigned switches = parts[5].empty() ? 0 : static_cast<unsigned char>(parts[5][0]);

    PageSetup setup;
    try {
        setup.LoadSetup(fuzzsupport::PutFile("s.THS", parts[1]));
    } catch (const QuillonError &) {
        // The load stopped where the program's would; build from what it left.
    }
    PageSettings settings = PageSettingsFrom(setup);
    // The header and footer come from the scratch folder, or are missing.
    settings.headerFile = (switches & 1) ? fuzzsupport::PutFile("h.txt", Tame(parts[2]))
                                         : fuzzsupport::ScratchFolder() + "/missing-h.txt";
    settings.footerFile = (switches & 2) ? fuzzsupport::PutFile("f.txt", Tame(parts[3]))
                                         : fuzzsupport::ScratchFolder() + "/missing-f.txt";

    static const KeywordList keywords(
        std::vector<std::string>{"IF", "THEN", "MOVE", "A", "#X", "Prog"});
    const std::vector<std::string> task = SplitLines(parts[0]);
    // A file name may hold a line break on this system; the title line would
    // then break with it, which changes no tag. Lines are checked without it.
    std::string name = parts[4];
    for (auto &c : name)
        if (c == '\r' || c == '\n')
            c = ' ';
    NoMessages messages;
    // Letter 11 of the setup may ask for line numbers and links.
    const LabelTable labels = CollectLabels(task);
    for (const PageMode mode : {PageMode::Listing, PageMode::WholePage}) {
        CheckingSink page;
        BuildPage(mode, LinesOf(task), keywords, name, name, settings, messages, page,
                  MarksOf(settings, &labels));
        Check(page.lines >= task.size() + 5, "a page is shorter than its listing");
    }
    return 0;
}
