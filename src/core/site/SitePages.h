// The two pages a site adds to its tasks' pages: index.html, every task by
// folder with its first remark and line count, and xref.html, the
// cross-reference (see CrossReference.h). Both are HTML in the pages'
// encoding, Windows-1252, said so in a meta element; task text stands in
// them as its bytes, file and folder names (UTF-8) as InPageEncoding makes
// them.
#pragma once

#include "core/site/CrossReference.h"
#include "core/site/SiteTasks.h"

#include <string_view>
#include <vector>

namespace quillon {

class LineSink;

// A task that has a page in the site, with what its scan found.
struct SiteEntry {
    const SiteTask *task;
    const TaskScan *scan;
};

// title: the name of the site's folder. entries in the tasks' order.
void WriteSiteIndex(std::string_view title, const std::vector<SiteEntry> &entries, LineSink &page);
void WriteSiteXref(std::string_view title, const std::vector<SiteEntry> &entries, LineSink &page);

} // namespace quillon
