// The rules of wildcards where the program expands them itself (Windows,
// whose shells hand "*" and "?" over as they are): how the command line
// splits into arguments and which of them stood in quotes, and how a pattern
// matches a name. Texts in UTF-16 (wchar_t) as the system gives them; plain
// rules, so they are tried on every system.
#pragma once

#include <string_view>
#include <vector>

namespace quillon {

// For each argument of a command line, split as Windows splits it for a
// program (CommandLineToArgvW: blanks separate, quotes group, 2n backslashes
// before a quote are n and the quote counts, 2n + 1 are n and a literal
// quote; the program's name ends at its closing quote or first blank):
// true when a quote that groups stood anywhere in it. Such an argument is
// taken as it is, wildcards included.
std::vector<bool> QuotedArguments(std::wstring_view commandLine);

// True when text holds "*" or "?".
bool HoldsWildcard(std::wstring_view text);

// True when pattern matches the whole of name: "*" any run of characters
// (none too), "?" exactly one character (a surrogate pair is one), any other
// unit itself. Letter case counts: fold both first to ignore it.
bool MatchesWildcard(std::wstring_view pattern, std::wstring_view name);

} // namespace quillon
