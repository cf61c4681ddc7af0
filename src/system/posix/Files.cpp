// The system side of paths, file lookups and the program's start.
#include "system/Paths.h"
#include "system/System.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quillon {

std::vector<std::string> ProgramArguments(int argc, char **argv) {
    return std::vector<std::string>(argv, argv + argc);
}

std::string ExecutableFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return ".";
    return exe.parent_path().string();
}

std::string ConfigHome() {
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/')
        return JoinPath(home, ".config");
    return {};
}

std::string_view FolderSeparators() {
    return "/";
}

std::string DeviceNameReason(const std::string &) {
    return {};
}

std::string SystemSpelling(std::string_view path) {
    return std::string(path);
}

std::filesystem::path FileSystemPath(const std::string &text) {
    return std::filesystem::path(text);
}

std::string PathText(const std::filesystem::path &path) {
    return path.string();
}

FileKind KindAt(const std::string &path, std::string *reason) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        if (reason)
            *reason = error == ENOENT ? std::string() : std::strerror(error);
        return FileKind::Missing;
    }
    if (S_ISREG(st.st_mode))
        return FileKind::Regular;
    if (S_ISDIR(st.st_mode))
        return FileKind::Folder;
    if (S_ISFIFO(st.st_mode))
        return FileKind::Fifo;
    if (S_ISSOCK(st.st_mode))
        return FileKind::Socket;
    return FileKind::Device;
}

bool MayWriteInFolder(const std::string &folder) {
    // The user's own rights, as the kernel will judge the write.
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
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

std::string SystemFileIdentity(const std::string &path) {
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
        current = target.front() == '/' ? target : ExtractFilePath(current) + target;
    }
    return ResolvedFolderAndName(current);
}

std::FILE *OpenForReading(const std::string &path, std::string &reason) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) {
        reason = std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    if (fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(file);
        reason = std::strerror(EISDIR);
        return nullptr;
    }
    return file;
}

bool IsTerminal(StandardStream stream) {
    const int fd = stream == StandardStream::Input    ? STDIN_FILENO
                   : stream == StandardStream::Output ? STDOUT_FILENO
                                                      : STDERR_FILENO;
    return ::isatty(fd) != 0;
}

void StandardStreamsAsBytes() {}

void FileSizeLimitAsError() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace quillon
