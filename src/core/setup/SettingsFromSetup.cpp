/*
 * Copies the live page setup into two plain structs, one for formatting lines and one for building
 * pages, asking the setup for one value per field and changing nothing in it. A field added to
 * either struct has to be filled here too, or it keeps what its declaration gives it.
 */
#include "core/setup/SettingsFromSetup.h"

#include "core/setup/PageSetup.h"

namespace quillon {

FormatSettings FormatSettingsFrom(const PageSetup &setup) {
    FormatSettings s;
    s.tabToSpace = setup.TabToSpace();
    s.spaceAround = setup.SpaceAround();
    s.remarksFixed = setup.RemarksFixed();
    s.alignRight = setup.RemarkAlignRight();
    s.remarkColumn = setup.RemarkColumn();
    return s;
}

PageSettings PageSettingsFrom(const PageSetup &setup) {
    PageSettings s;
    s.downloadButton = setup.DownloadButton();
    s.downloadPlace = setup.DownloadButtonPlace();
    // The header and footer follow the letters, not the radio buttons.
    s.headerLetter = setup.HeaderKindLetter();
    s.footerLetter = setup.FooterKindLetter();
    // The background follows the radio buttons, not letter 8.
    s.backgroundKind = setup.ChosenBackground();
    s.company = setup.Company();
    s.designer = setup.Designer();
    s.backgroundPicture = setup.BackgroundPicture();
    s.backgroundColor = setup.BackgroundColorText();
    // Both file names are copied whatever the letters above say; no choice between letter and file
    // is made here.
    s.headerFile = setup.HeaderFile();
    s.footerFile = setup.FooterFile();
    s.exitLink = setup.ExitLink();
    s.lineNumbers = setup.LineNumbers();
    s.lineLinks = setup.LineLinks();
    return s;
}

} // namespace quillon
