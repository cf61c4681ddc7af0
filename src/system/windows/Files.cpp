// The system side of paths, file lookups and the program's start, on
// Windows: UTF-8 inside, UTF-16 at every call.
#include "system/Paths.h"
#include "system/System.h"
#include "system/windows/Windows.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

namespace quillon {

namespace windows {

// Two passes: the first call, given no buffer, only measures and the second fills. The length is
// passed explicitly, so text needs no terminator and none is counted: "за" is 4 bytes and gives a
// size of 2. The call refuses a length of 0, so empty text is answered before it. With flags 0,
// malformed bytes become U+FFFD instead of failing, which is how WriteConsoleText shows a cut
// sequence on a flush.
std::wstring Wide(std::string_view text) {
    if (text.empty())
        return {};
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          size);
    return wide;
}

// The reverse of Wide, measured and filled the same way. Half of a surrogate pair has no UTF-8
// form and comes out as U+FFFD.
std::string Narrow(std::wstring_view text) {
    if (text.empty())
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                          size, nullptr, nullptr);
    return narrow;
}

// Takes either a Windows code or kOwnError | an errno value. The flag is tested first, so
// kOwnError | EISDIR gives EISDIR back and is never looked up as a Windows code. 0 means there is
// no errno counterpart, and Reason then asks the system for its own text.
int ErrnoOf(unsigned long error) {
    if (error & kOwnError)
        return static_cast<int>(error & 0xffff);
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    // A file held by another program is told the same way as one the ACL forbids.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return EPIPE;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    default:
        return 0;
    }
}

std::string Reason(unsigned long error) {
    if (const int number = ErrnoOf(error); number != 0)
        return std::strerror(number);
    wchar_t *text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the
    // fourth-from-last pointer, hence the cast; it must go back through LocalFree. IGNORE_INSERTS
    // leaves marks such as %1 alone, since no arguments are given for them.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::string reason;
    if (length > 0 && text)
        reason = Narrow(std::wstring_view(text, length));
    if (text)
        ::LocalFree(text);
    // System messages usually end in a full stop and a line break. Both go, so a caller can
    // continue the sentence, as ReplaceReason does with "; it stays as it was".
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == ' ' || reason.back() == '.'))
        reason.pop_back();
    // A code the system has no text for still gives a message with its number, so the reason is
    // never empty.
    if (reason.empty())
        reason = "system error " + std::to_string(error);
    return reason;
}

bool IsDeviceName(std::string_view path) {
    return path.starts_with("\\\\.\\") || path.starts_with("//./") || IsReservedName(path);
}

namespace {
// The last name of path up to its first dot, without trailing blanks or
// colons, in capitals: the device a reserved name stands for ("aux .tsk" is AUX).
std::string DeviceStem(std::string_view path) {
    // The cut at the dot comes before the trimming: "aux .tsk" becomes "aux ", then "aux". In the
    // other order the blank before the dot would stay and the name would not match.
    std::string_view name = path.substr(FileNameStart(path));
    if (const auto dot = name.find('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    while (!name.empty() && (name.back() == ' ' || name.back() == ':'))
        name.remove_suffix(1);
    std::string upper(name);
    // Only a to z change, whatever the locale, so the bytes of other UTF-8 letters stay whole.
    for (auto &c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return upper;
}
} // namespace

bool IsReservedName(std::string_view path) {
    const std::string upper = DeviceStem(path);
    static constexpr std::string_view kNames[] = {"NUL", "CON", "PRN", "AUX", "CONIN$", "CONOUT$"};
    for (const auto device : kNames) {
        if (upper == device)
            return true;
    }
    // The size is checked first, so upper[3] exists. "com1.txt" has the stem COM1 and is reserved;
    // COM0 fails on the digit and COM10 on the size.
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
           upper[3] >= '1' && upper[3] <= '9';
}

namespace {

// GetFullPathNameW's answer; path itself when the system will not tell.
std::wstring FullPath(const std::wstring &path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            return path;
        // When the path fits, the answer is its length without the terminator; otherwise it is the
        // size needed with it. A full path of 300 letters first answers 301, the buffer grows to
        // that, and the second call answers 300, which is less than 301. It is a loop because the
        // current folder may change between the calls.
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

} // namespace

std::wstring SystemPath(std::string_view path) {
    std::wstring wide = Wide(path);
    // Device names and paths that already carry a prefix go to the system untouched; making them
    // full or prefixing them again could change what they name.
    if (wide.empty() || IsDeviceName(path) || wide.starts_with(L"\\\\?\\") ||
        wide.starts_with(L"\\\\.\\"))
        return wide;
    std::wstring full = FullPath(wide);
    if (full.size() < kLongPath)
        return full;
    std::wstring whole;
    if (full.starts_with(L"\\\\")) {
        whole = L"\\\\?\\UNC\\";
        // Skips the two leading backslashes: \\server\share\a becomes \\?\UNC\server\share\a.
        whole.append(full, 2);
    } else if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') {
        whole = L"\\\\?\\";
        whole += full;
    } else {
        return full;
    }
    return whole;
}

} // namespace windows

using windows::Narrow;
using windows::SystemPath;
using windows::Wide;

// argv holds the arguments in the process's code page, which may lack some letters, so the UTF-16
// command line is split again. argv serves only when that fails. The split result is one block, so
// a single LocalFree releases the strings too.
std::vector<std::string> ProgramArguments(int argc, char **argv) {
    int count = 0;
    wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        arguments.push_back(Narrow(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

std::string ExecutableFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return ".";
        // A name that does not fit is cut and the answer is the buffer's size, not the size
        // needed. So the buffer doubles, 260, 520, 1040, until the answer is smaller than it.
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);
    }
    const std::string path = Narrow(name);
    const std::size_t start = FileNameStart(path);
    // The separator before the name is dropped: C:\tools\q.exe gives C:\tools.
    return start == 0 ? "." : path.substr(0, start - 1);
}

std::string ConfigHome() {
    const wchar_t *appData = ::_wgetenv(L"APPDATA");
    if (!appData || !*appData)
        return {};
    return Narrow(appData);
}

// The colon counts because "C:name" has a name right after the drive, with no slash.
std::string_view FolderSeparators() {
    return "\\/:";
}

// Windows ignores dots and blanks at the end of a name, so "a\notes. " is spelled "a\notes". Only
// the last name is trimmed. "." and ".." are folders and stay, and a name of nothing but dots and
// blanks is returned as given.
std::string SystemSpelling(std::string_view path) {
    const std::size_t start = FileNameStart(path);
    const std::string_view name = path.substr(start);
    if (name == "." || name == "..")
        return std::string(path);
    std::size_t end = path.size();
    while (end > start && (path[end - 1] == '.' || path[end - 1] == ' '))
        --end;
    return std::string(path.substr(0, end > start ? end : path.size()));
}

// Goes through UTF-16 because a path built from a std::string would read the bytes in the system's
// code page.
std::filesystem::path FileSystemPath(const std::string &text) {
    return std::filesystem::path(Wide(text));
}

std::string PathText(const std::filesystem::path &path) {
    return Narrow(path.native());
}

namespace {

// The file a handle opens for looking at path, links followed; INVALID_HANDLE_VALUE
// with the last error set when there is none.
HANDLE OpenToLookAt(const std::wstring &path) {
    // BACKUP_SEMANTICS is what lets a folder be opened at all. Asking only for attributes, and
    // sharing everything, keeps the look from disturbing programs that use the file.
    return ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool IsNotThere(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

} // namespace

// Missing covers both a file that is not there and one the system would not tell about. Only
// reason separates them: it stays empty in the first case, and a caller that passes none cannot
// tell.
FileKind KindAt(const std::string &path, std::string *reason) {
    if (reason)
        reason->clear();
    if (windows::IsDeviceName(path))
        return FileKind::Device;
    const std::wstring wide = SystemPath(path);
    DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (reason && !IsNotThere(error))
            *reason = windows::Reason(error);
        return FileKind::Missing;
    }
    // GetFileAttributesW describes the link itself, so its target is opened instead. A link that
    // leads nowhere is Missing with an empty reason.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // A link: what it leads to counts.
        const HANDLE handle = OpenToLookAt(wide);
        BY_HANDLE_FILE_INFORMATION info{};
        if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info)) {
            // Read before CloseHandle, which may change the last error.
            const DWORD error = ::GetLastError();
            if (handle != INVALID_HANDLE_VALUE)
                ::CloseHandle(handle);
            if (reason && !IsNotThere(error))
                *reason = windows::Reason(error);
            return FileKind::Missing;
        }
        ::CloseHandle(handle);
        attributes = info.dwFileAttributes;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::Regular;
}

bool MayWriteInFolder(const std::string &folder) {
    // Windows decides by the folder's ACL, which only the system reads
    // right: a file made and removed at once asks it.
    const std::string probe = JoinPath(folder.empty() ? "." : folder,
                                       ".quillon-probe-" + std::to_string(::GetCurrentProcessId()));
    // CREATE_NEW never touches an existing file, and DELETE_ON_CLOSE has the system remove the
    // probe when the handle closes, even if the program is ended first.
    const HANDLE handle =
        ::CreateFileW(SystemPath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(handle);
    return true;
}

// Two paths to one existing file, hard links included, give the same text, built from the volume's
// serial number and the 64-bit file index. The "file:" and "path:" beginnings keep the two kinds
// apart, so the identity of a path changes once its file is created.
std::string SystemFileIdentity(const std::string &path) {
    const std::wstring wide = Wide(path);
    if (!windows::IsDeviceName(path)) {
        const HANDLE handle = OpenToLookAt(SystemPath(path));
        if (handle != INVALID_HANDLE_VALUE) {
            BY_HANDLE_FILE_INFORMATION info{};
            const bool known = ::GetFileInformationByHandle(handle, &info);
            ::CloseHandle(handle);
            if (known)
                return "file:" + std::to_string(info.dwVolumeSerialNumber) + ":" +
                       std::to_string((static_cast<unsigned long long>(info.nFileIndexHigh) << 32) |
                                      info.nFileIndexLow);
        }
    }
    // Not there yet: its full path, compared without letter case as the
    // file system compares names.
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            return "path:" + path;
        // The same growing buffer as in FullPath, but a failure here gives the path as it was
        // written.
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.resize(length);
    }
    if (!full.empty())
        ::CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
    return "path:" + Narrow(full);
}

// Asks about reserved names only, not every device path, so \\.\pipe\x gets an empty reason.
std::string DeviceNameReason(const std::string &path) {
    if (!windows::IsReservedName(path))
        return {};
    std::string reason = "the name of a Windows device (";
    reason += windows::DeviceStem(path);
    reason += "), not a file";
    return reason;
}

std::FILE *OpenForReading(const std::string &path, std::string &reason) {
    // Reading AUX, COM1 or CON would wait for a device that may never send.
    if (reason = DeviceNameReason(path); !reason.empty())
        return nullptr;
    // Without this check CreateFileW would refuse a folder as access denied, which misleads.
    if (KindAt(path) == FileKind::Folder) {
        reason = std::strerror(EISDIR);
        return nullptr;
    }
    // Shared for writing and deleting too: a task being rewritten in place is
    // still open here when its new content replaces it.
    const HANDLE handle = ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = windows::Reason(::GetLastError());
        return nullptr;
    }
    // From here the descriptor owns the handle, and after _fdopen the stream owns the descriptor.
    // Each failure therefore closes only the outermost owner: CloseHandle before this succeeds,
    // _close after it. Closing both would close the handle twice.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        reason = std::strerror(errno);
        ::CloseHandle(handle);
        return nullptr;
    }
    std::FILE *file = ::_fdopen(fd, "rb");
    if (!file) {
        reason = std::strerror(errno);
        ::_close(fd);
    }
    return file;
}

bool IsTerminal(StandardStream stream) {
    const DWORD which = stream == StandardStream::Input    ? STD_INPUT_HANDLE
                        : stream == StandardStream::Output ? STD_OUTPUT_HANDLE
                                                           : STD_ERROR_HANDLE;
    const HANDLE handle = ::GetStdHandle(which);
    DWORD mode = 0;
    // NUL is a character device too, so the type alone is not enough; only a console answers
    // GetConsoleMode.
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           ::GetFileType(handle) == FILE_TYPE_CHAR && ::GetConsoleMode(handle, &mode);
}

// In text mode the C library would write each "\n" as "\r\n" and end input at a Ctrl-Z byte. It
// has to run before the streams are used.
void StandardStreamsAsBytes() {
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

// Windows has no file size limit of the process.
void FileSizeLimitAsError() {}

} // namespace quillon
