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
    switch (setup.DownloadPlace()) {
    case DownloadPosition::Top:
        s.downloadPlace = DownloadPlace::Top;
        break;
    case DownloadPosition::Bottom:
        s.downloadPlace = DownloadPlace::Bottom;
        break;
    case DownloadPosition::None:
        s.downloadPlace = DownloadPlace::Neither;
        break;
    }
    // The header and footer follow the letters, not the radio buttons.
    s.headerLetter = setup.HeaderKindLetter();
    s.footerLetter = setup.FooterKindLetter();
    // The background follows the radio buttons, not letter 8.
    switch (setup.BackgroundKind()) {
    case BackgroundChoice::Picture:
        s.backgroundKind = BackgroundKind::Picture;
        break;
    case BackgroundChoice::Color:
        s.backgroundKind = BackgroundKind::Color;
        break;
    case BackgroundChoice::None:
        s.backgroundKind = BackgroundKind::Neither;
        break;
    }
    s.company = setup.Company();
    s.designer = setup.Designer();
    s.backgroundPicture = setup.BackgroundPicture();
    s.backgroundColor = setup.BackgroundColor();
    s.headerFile = setup.HeaderFile();
    s.footerFile = setup.FooterFile();
    s.exitLink = setup.ExitLink();
    return s;
}

} // namespace quillon
