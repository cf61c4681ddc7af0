// The help file QUILLON.HLP: one HTML page in which every topic begins with a
// heading that carries its context number,
//     <h1 id="110" data-keywords="format; convert">The Process menu</h1>
// and runs to the next such heading or to </body>. The keywords (separated
// by semicolons) and the titles make the index.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

struct HelpTopic {
    int context = 0;
    std::string title;                 // the heading's text, tags removed
    std::vector<std::string> keywords; // index entries besides the title
    std::string html;                  // from the heading to the next topic
};

struct HelpBook {
    std::string title; // the page's <title>
    std::string style; // the page's <style> sheet, for every topic shown
    std::vector<HelpTopic> topics;

    // The topic of that context; nullptr when the file has none.
    const HelpTopic *Find(int context) const;
};

HelpBook ParseHelpText(std::string_view text);

// Reads and parses a help file; a file that cannot be read throws
// FileOpenError.
HelpBook ReadHelpFile(const std::string &path);

// Text without tags, with the common entities decoded and runs of white
// space made one blank.
std::string PlainText(std::string_view html);

} // namespace quillon
