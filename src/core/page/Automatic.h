// Automatic (O,F,P,S): a task formatted, made into a whole page and written
// beside it with the extension .HTML. The desktop's command and the
// converter's --auto both run it here; each program only says where the page
// goes and what to tell the user around it.
#pragma once

#include "core/Messages.h"
#include "core/page/LineFormatter.h"
#include "core/page/PageBuilder.h"

#include <string>
#include <string_view>

namespace quillon {

class KeywordList;
class OutputTarget;
class TextLineReader;

// Where Automatic writes the page of the task at path task: the same path
// with the extension .HTML, the name read as the system reads it (on
// Windows, "a.tsk." and "a.tsk " are a.tsk, whose page is a.HTML).
std::string AutomaticPagePath(std::string_view task);

// Automatic on one task: every line read from task formatted under format
// and marked up with keywords, within the whole page under page, written to
// target. pageName is the task's path: its file-name part is the page's
// title, heading and download link. Without a page setup (PageSetupChosen)
// "Page setup missing" is shown through messages, target is never opened,
// so nothing is written, and the result is false. threads share out the task's lines (TurnLines);
// with 1, everything happens on the calling thread. With the page's marks on
// (PageSettings::lineLinks), labels are the task's, collected beforehand. Errors of the reader,
// the page builder or the target are thrown.
bool RunAutomatic(TextLineReader &task, std::string_view pageName, const FormatSettings &format,
                  const PageSettings &page, const KeywordList &keywords, MessageSink &messages,
                  OutputTarget &target, unsigned threads = 1, const LabelTable *labels = nullptr);

} // namespace quillon
