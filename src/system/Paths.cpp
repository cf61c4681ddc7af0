/*
 * Cuts and joins path texts, asks the system side what a path names, and makes text fit to print.
 * Extracting a part and changing an extension all rest on FileNameStart, so folder and name put
 * together give the path back. Nothing is kept between calls.
 */
#include "system/Paths.h"

#include "system/System.h"

namespace quillon {

std::size_t FileNameStart(std::string_view path) {
    const auto pos = path.find_last_of(FolderSeparators());
    return pos == std::string_view::npos ? 0 : pos + 1;
}

std::string ExtractFileName(std::string_view path) {
    return std::string(path.substr(FileNameStart(path)));
}

std::string ExtractFilePath(std::string_view path) {
    return std::string(path.substr(0, FileNameStart(path)));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    const std::size_t start = FileNameStart(path);
    const auto dot = path.rfind('.');
    std::string result;
    // A dot before start belongs to a folder: in "a.b/c" the dot is at 1 and start is 4, so ext is
    // appended.
    if (dot != std::string_view::npos && dot >= start)
        result = std::string(path.substr(0, dot));
    else
        result = std::string(path);
    result += ext;
    return result;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string result(folder);
    const std::string_view separators = FolderSeparators();
    // An empty folder gets no separator, or a relative name would land at the root.
    if (!result.empty() && separators.find(result.back()) == std::string_view::npos)
        result += separators.front();
    result += name;
    return result;
}

bool FileExists(const std::string &path) {
    const FileKind kind = KindAt(path);
    return kind != FileKind::Missing && kind != FileKind::Folder;
}

bool IsFolder(const std::string &path) {
    return KindAt(path) == FileKind::Folder;
}

std::string FileIdentity(const std::string &path) {
    return SystemFileIdentity(path);
}

std::string ShownText(std::string_view text) {
    // Where "\\" separates folders it is shown as it is: a name there holds
    // no control character for it to be mistaken for.
    const bool doubleBackslash = FolderSeparators().find('\\') == std::string_view::npos;
    std::string shown;
    shown.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, a UTF-8 byte would be negative and pass for a control character
        // below 0x20.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\' && doubleBackslash) {
            shown += "\\\\";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
            shown += '\\';
            // Always three digits, so a digit after it stays apart: 127 gives 1, 7, 7.
            shown += static_cast<char>('0' + (c >> 6));
            shown += static_cast<char>('0' + ((c >> 3) & 7));
            shown += static_cast<char>('0' + (c & 7));
        } else {
            shown += ch;
        }
    }
    return shown;
}

} // namespace quillon
