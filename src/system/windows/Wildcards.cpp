// Wildcards on Windows, whose shells hand "*" and "?" to the program. The
// raw command line tells which arguments stood in quotes (those are taken as
// they are). The C runtime's own globbing is not used: it reads the
// arguments in the ANSI code page, which ProgramArguments reads again in
// UTF-16 from the command line, so its matches would be lost; it passes a
// pattern that matches nothing on as a name; and FindFirstFile also matches
// the short 8.3 names ("*.tsk" finds "a.tskx" through "A~1.TSK").
#include "system/Wildcards.h"
#include "system/Paths.h"
#include "system/System.h"
#include "system/windows/Windows.h"

#include <algorithm>

namespace quillon {

namespace {

using windows::Narrow;
using windows::Wide;

// text in capitals the same way whatever the user's language.
std::wstring Upper(const std::wstring &text) {
    if (text.empty())
        return text;
    std::wstring upper(text.size(), L'\0');
    const int size = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.c_str(),
                                     static_cast<int>(text.size()), upper.data(),
                                     static_cast<int>(upper.size()), nullptr, nullptr, 0);
    if (size <= 0)
        return text;
    upper.resize(static_cast<std::size_t>(size));
    return upper;
}

// Ordinal, letter case ignored (as NTFS orders the names of a folder); names
// that differ in case alone, ordinal.
bool NameBefore(const std::wstring &a, const std::wstring &b) {
    const int order = ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                             static_cast<int>(b.size()), TRUE);
    return order == CSTR_EQUAL ? a < b : order == CSTR_LESS_THAN;
}

// The names in folder (as the pattern gives it, its separator kept: "",
// "tasks\\", "C:") that pattern (the last part) matches; the message when none
// does or the folder cannot be read.
std::string Matches(const std::string &shownPattern, const std::wstring &folder,
                    const std::wstring &pattern, std::vector<std::wstring> &names) {
    const std::wstring upperPattern = Upper(pattern);
    WIN32_FIND_DATAW found;
    const std::wstring all = folder + L"*";
    const HANDLE search =
        ::FindFirstFileExW(all.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND &&
            error != ERROR_DIRECTORY && error != ERROR_INVALID_NAME)
            return ShownText(shownPattern) + ": " + windows::Reason(error);
    } else {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L".." ||
                (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
                continue;
            if (MatchesWildcard(upperPattern, Upper(name)))
                names.push_back(name);
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    if (names.empty()) {
        std::string message = "no file matches ";
        message += ShownText(shownPattern);
        return message;
    }
    std::sort(names.begin(), names.end(), NameBefore);
    return {};
}

} // namespace

std::string ExpandWildcards(std::vector<std::string> &arguments,
                            const std::vector<bool> &mayExpand) {
    const std::vector<bool> quoted = QuotedArguments(::GetCommandLineW());
    // A command line read otherwise than CommandLineToArgvW read it: nothing
    // is known to be unquoted, so nothing is expanded.
    if (quoted.size() != arguments.size())
        return {};
    std::vector<std::string> expanded;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        const std::wstring wide = Wide(argument);
        if (i >= mayExpand.size() || !mayExpand[i] || quoted[i] || !HoldsWildcard(wide)) {
            expanded.push_back(argument);
            continue;
        }
        const std::size_t start = FileNameStart(argument);
        const std::string folder = argument.substr(0, start);
        if (HoldsWildcard(Wide(folder))) {
            std::string message = "wildcards stand in the last part of a name only: ";
            message += ShownText(argument);
            return message;
        }
        std::vector<std::wstring> names;
        if (std::string message =
                Matches(argument, Wide(folder), Wide(argument.substr(start)), names);
            !message.empty())
            return message;
        for (const std::wstring &name : names)
            expanded.push_back(folder + Narrow(name));
    }
    arguments = std::move(expanded);
    return {};
}

} // namespace quillon
