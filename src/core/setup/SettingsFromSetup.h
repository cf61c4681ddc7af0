// What the formatter and the page builder read from the live page setup,
// taken at the moment a command runs (saved or not), never kept.
#pragma once

#include "core/page/LineFormatter.h"
#include "core/page/PageBuilder.h"

namespace quillon {

class PageSetup;

// TabToSpace, SpaceAround, RemarksFixed, RemarkAlign and RemarkColumn.
FormatSettings FormatSettingsFrom(const PageSetup &setup);

// The download button and place, the header and footer letters of
// LayoutCode, the background radio buttons, the page's texts and the
// listing's marks.
PageSettings PageSettingsFrom(const PageSetup &setup);

} // namespace quillon
