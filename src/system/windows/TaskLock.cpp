// Paths that name an open descriptor (none on Windows), the files behind the
// standard streams, and a task held for rewriting in place. Windows has no
// advisory lock that a second run could wait on while the first replaces the
// file, so nothing waits here: the file's identity, size and time of last
// write are noted when it is read, and Unchanged compares them before the
// replace.
#include "system/Errors.h"
#include "system/System.h"
#include "system/windows/Windows.h"

#include <cerrno>
#include <cstring>

namespace quillon {

using windows::SystemPath;

namespace {

std::string IdentityOf(const BY_HANDLE_FILE_INFORMATION &info) {
    return "file:" + std::to_string(info.dwVolumeSerialNumber) + ":" +
           std::to_string((static_cast<unsigned long long>(info.nFileIndexHigh) << 32) |
                          info.nFileIndexLow);
}

// What the file at path is now, links followed; 0, or the system's error.
unsigned long LookAt(const std::string &path, BY_HANDLE_FILE_INFORMATION &info) {
    const HANDLE handle =
        ::CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    const bool known = ::GetFileInformationByHandle(handle, &info);
    const unsigned long error = known ? 0 : ::GetLastError();
    ::CloseHandle(handle);
    return error;
}

} // namespace

std::optional<int> DescriptorNamed(const std::string &) {
    return std::nullopt;
}

std::string StandardStreamIdentity(StandardStream stream) {
    const HANDLE handle = ::GetStdHandle(stream == StandardStream::Input    ? STD_INPUT_HANDLE
                                         : stream == StandardStream::Output ? STD_OUTPUT_HANDLE
                                                                            : STD_ERROR_HANDLE);
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        ::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info))
        return {};
    return IdentityOf(info);
}

struct TaskLock::Side {
    std::string path;
    bool regular = false;
    BY_HANDLE_FILE_INFORMATION read{}; // the file when it was first looked at
};

TaskLock::TaskLock(const std::string &path, const std::function<void()> &)
    : side_(std::make_unique<Side>()) {
    Side &side = *side_;
    side.path = path;
    if (windows::IsDeviceName(path))
        return;
    if (const unsigned long error = LookAt(path, side.read); error != 0)
        throw FileOpenError(path, windows::Reason(error));
    side.regular = (side.read.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

TaskLock::~TaskLock() = default;

bool TaskLock::IsRegular() const {
    return side_->regular;
}

std::FILE *TaskLock::OpenForReading() const {
    std::string reason;
    std::FILE *file = quillon::OpenForReading(side_->path, reason);
    if (!file)
        throw FileOpenError(side_->path, reason);
    return file;
}

bool TaskLock::Unchanged() const {
    const Side &side = *side_;
    BY_HANDLE_FILE_INFORMATION now{};
    return LookAt(side.path, now) == 0 && IdentityOf(now) == IdentityOf(side.read) &&
           now.nFileSizeHigh == side.read.nFileSizeHigh &&
           now.nFileSizeLow == side.read.nFileSizeLow &&
           now.ftLastWriteTime.dwLowDateTime == side.read.ftLastWriteTime.dwLowDateTime &&
           now.ftLastWriteTime.dwHighDateTime == side.read.ftLastWriteTime.dwHighDateTime;
}

} // namespace quillon
