// The desktop's "Make site": the converter's --site for the user at a desk.
// It asks for the task folder and the site's folder, makes the site with the
// same engine under a progress dialog that can be cancelled, and offers to
// open the site's index.
#pragma once

#include <string>

class QWidget;

namespace quillon {

class KeywordList;
class PageSetup;
class Platform;

// The folders the command proposes next time: those chosen last.
struct SiteFolders {
    std::string tasks;
    std::string site;
};

// Runs the command under setup (as the page builder reads it) and keywords,
// indexing the names of XREF.TXT in exeFolder. Every question and message
// goes through platform; folders are updated to the user's choices.
void MakeSiteFromDesktop(QWidget *parent, Platform &platform, const PageSetup &setup,
                         const KeywordList &keywords, const std::string &exeFolder,
                         SiteFolders &folders);

} // namespace quillon
