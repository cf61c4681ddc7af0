// Syntax files that teach editors the task language, made from a keyword
// list: a KSyntaxHighlighting definition (Kate, KDevelop, Qt Creator), a Vim
// syntax file with its file-type line, and a TextMate grammar (VS Code). Each
// marks what SpansOfLine finds: keywords, the remark, strings and labels.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillon {

class KeywordList;

enum class SyntaxFormat { Kate, Vim, VimFtdetect, TextMate };

// The format a name on the command line names ("kate", "vim",
// "vim-ftdetect", "textmate"), or none.
std::optional<SyntaxFormat> SyntaxFormatNamed(std::string_view name);

// The file, whole, in ASCII with LF line ends. Entries that no word of a task
// can equal (empty, not starting with a letter, "#" or "$", or holding a
// blank, "(" or an apostrophe) are left out: the listing never marks them.
std::string SyntaxFile(SyntaxFormat format, const KeywordList &keywords);

} // namespace quillon
