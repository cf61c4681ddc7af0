/*
 * Splits, joins and displays path text, and asks the file system what a path leads to.
 * FileNameStart decides where the file-name part begins, and the extracting, extension and
 * identity code all build on it, so they agree on the split. FileIdentity names an existing file
 * by device and inode, and falls back on the resolved folder plus name for one that cannot be
 * reached.
 */
#include "platform/Paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quillon {

// Only '/' separates here: "a/b.txt" gives 2, and "a/" gives 2 as well, which is its length, so
// the name part is then empty.
std::size_t FileNameStart(std::string_view path) {
    const auto pos = path.rfind('/');
    return pos == std::string_view::npos ? 0 : pos + 1;
}

std::string ExtractFileName(std::string_view path) {
    return std::string(path.substr(FileNameStart(path)));
}

std::string ExtractFilePath(std::string_view path) {
    return std::string(path.substr(0, FileNameStart(path)));
}

// In "dir.d/name" the last dot is at 3 but the name starts at 6, so ext is appended. ext must
// bring its own dot.
std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    const std::size_t start = FileNameStart(path);
    const auto dot = path.rfind('.');
    std::string result;
    if (dot != std::string_view::npos && dot >= start)
        result = std::string(path.substr(0, dot));
    else
        result = std::string(path);
    result += ext;
    return result;
}

std::string ExecutableFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return ".";
    return exe.parent_path().string();
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string result(folder);
    if (!result.empty() && result.back() != '/')
        result += '/';
    result += name;
    return result;
}

bool FileExists(const std::string &path) {
    struct stat st {};
    // stat follows links, so a link whose target is missing counts as no file.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsFolder(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// The real path of the folder that holds path's last part, and that part;
// the text as it is when the folder cannot be resolved.
std::string ResolvedFolderAndName(const std::string &path) {
    const std::size_t start = FileNameStart(path);
    std::string folder = path.substr(0, start);
    const std::string name = path.substr(start);
    if (folder.empty())
        folder = ".";
    // Given a null buffer, realpath allocates the result, which must go back through free.
    char *real = ::realpath(folder.c_str(), nullptr);
    if (!real)
        return "path:" + path;
    std::string result = "path:";
    result += real;
    std::free(real);
    if (name.empty() || name == "." || name == "..")
        return "path:" + path; // no file name to stand beside the folder
    return JoinPath(result, name);
}

} // namespace

// Two paths to one file give equal text; the prefixes "file:" and "path:" keep the two kinds of
// answer from ever matching each other.
std::string FileIdentity(const std::string &path) {
    std::string current = path;
    // A chain of links is followed the way open() follows it, up to the
    // system's limit; a longer one is left as it stands.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::stat(current.c_str(), &st) == 0)
            return "file:" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n <= 0)
            break;
        target.resize(static_cast<std::size_t>(n));
        // A relative target counts from the link's own folder: "/a/l" pointing to "b/f" becomes
        // "/a/b/f".
        current = target.front() == '/' ? target : ExtractFilePath(current) + target;
    }
    return ResolvedFolderAndName(current);
}

std::string ShownText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            shown += "\\\\";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
            shown += '\\';
            // Three octal digits, so a digit that follows cannot be taken as part of the code:
            // 0x1b is shown as \033.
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
