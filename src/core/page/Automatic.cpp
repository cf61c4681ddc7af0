/*
 * Turns one task into a whole page. The setup check comes before the target is opened; then the
 * page's beginning, the formatted lines and its end go to one sink, in that order.
 */
#include "core/page/Automatic.h"

#include "core/page/LineTurns.h"
#include "core/text/ChunkedLines.h"
#include "core/text/TextFile.h"
#include "system/Paths.h"

namespace quillon {

std::string AutomaticPagePath(std::string_view task) {
    return ChangeFileExt(SystemSpelling(task), ".HTML");
}

bool RunAutomatic(TextLineReader &task, std::string_view pageName, const FormatSettings &format,
                  const PageSettings &page, const KeywordList &keywords, MessageSink &messages,
                  OutputTarget &target, unsigned threads, const LabelTable *labels) {
    if (!PageSetupChosen(page, messages))
        return false;
    LineSink &sink = target.Open();
    BeginPage(PageMode::WholePage, pageName, pageName, page, messages, sink);
    TurnLines(task, FormattedAndMarkedUp(format, keywords, MarksOf(page, labels)), sink, threads);
    EndPage(PageMode::WholePage, pageName, page, messages, sink);
    // An exception in a step above skips this call, so Finish is reached only after EndPage has
    // returned.
    target.Finish();
    return true;
}

} // namespace quillon
