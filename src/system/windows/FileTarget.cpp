// The writer's system side on Windows: what a path names, and the three ways
// of writing it (see DecideWrite). Of the POSIX rules, these have no meaning
// here: an owner and group to keep (ReplaceFileW keeps the old file's ACL,
// and with it who owns and may use it), extended attributes (ReplaceFileW
// keeps them with the other attributes), set-ID bits, sockets, and syncing
// the folder after a rename (MOVEFILE_WRITE_THROUGH does that part).
#include "system/CopyInto.h"
#include "system/Errors.h"
#include "system/Paths.h"
#include "system/System.h"
#include "system/windows/Windows.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace quillon {

using windows::Narrow;
using windows::SystemPath;
using windows::Wide;

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The folder part of path, with its final separator; empty for a bare name.
std::string FolderOf(const std::string &path) {
    return path.substr(0, FileNameStart(path));
}

// The attributes a file keeps when its content is replaced; those a new
// file gets are FILE_ATTRIBUTE_ARCHIVE, as for any file just written. Never
// the temporary file's own (hidden, temporary).
DWORD AttributesAfterReplace(DWORD old) {
    if (old == INVALID_FILE_ATTRIBUTES)
        return FILE_ATTRIBUTE_ARCHIVE;
    const DWORD kept =
        old & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
               FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED |
               FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_TEMPORARY);
    return kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
}

// Why the complete new content could not take the old file's place.
std::string ReplaceReason(DWORD error) {
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
        error == ERROR_LOCK_VIOLATION)
        return "it is open in another program that does not let it be replaced, or it may not "
               "be replaced; it stays as it was";
    return windows::Reason(error) + "; it stays as it was";
}

// The path a link finally leads to, as the system names it; path itself when
// the system will not tell.
std::string FinalPath(HANDLE handle, const std::string &path) {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(
            handle, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
        if (length == 0)
            return path;
        if (length < name.size()) {
            name.resize(length);
            return Narrow(name);
        }
        name.resize(length);
    }
}

// An open handle, closed when it goes. Each call gives 0 or the system's
// error.
class File {
  public:
    File() = default;
    explicit File(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    File(File &&other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    File &operator=(File &&other) noexcept {
        if (this != &other) {
            Close();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    ~File() { Close(); }

    bool IsOpen() const { return handle_ != nullptr; }
    HANDLE Handle() const { return handle_; }

    int Sync() { return ::FlushFileBuffers(handle_) ? 0 : static_cast<int>(::GetLastError()); }

    int WriteAll(const char *data, std::size_t size) {
        while (size > 0) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
            DWORD written = 0;
            if (!::WriteFile(handle_, data, chunk, &written, nullptr))
                return static_cast<int>(::GetLastError());
            if (written == 0)
                return ERROR_WRITE_FAULT;
            data += written;
            size -= written;
        }
        return 0;
    }

    int ReadAt(std::uint64_t offset, char *buffer, std::size_t size, std::size_t &got) {
        LARGE_INTEGER place{};
        place.QuadPart = static_cast<LONGLONG>(offset);
        DWORD read = 0;
        if (!::SetFilePointerEx(handle_, place, nullptr, FILE_BEGIN) ||
            !::ReadFile(handle_, buffer, static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30)),
                        &read, nullptr))
            return static_cast<int>(::GetLastError());
        got = read;
        return 0;
    }

    // Closed even when it fails.
    int Close() {
        if (!handle_)
            return 0;
        return ::CloseHandle(std::exchange(handle_, nullptr)) ? 0
                                                              : static_cast<int>(::GetLastError());
    }

  private:
    HANDLE handle_ = nullptr;
};

} // namespace

struct FileTarget::Side {
    std::string path;      // as the caller named it, for messages
    std::string finalPath; // the file the links finally name
    std::string temp;      // the temporary file beside it, while there is one
    std::wstring tempPath; // ... as the system calls take it
    File file;             // the temporary file, or the target when direct
    // The temporary file's place among those an interrupt removes, or keeps
    // (kept) once it is the only whole copy.
    TemporaryTable<wchar_t>::Place slot = nullptr;
    bool kept = false;
    bool sync = true;

    static constexpr int kInterrupted = static_cast<int>(windows::kOwnError | EINTR);

    ~Side() { Discard(); }

    // Creates and registers the temporary file stem + 6 letters; 0, or the
    // system's error.
    int MakeTemporary(const std::string &stem) {
        // An interrupt waits until the file is registered, so none is left
        // between.
        windows::InterruptsHeld held;
        for (int tries = 0; tries < 100; ++tries) {
            std::string name = TemporaryName(stem, ::GetCurrentProcessId());
            const std::wstring wide = SystemPath(name);
            // Shared for deleting, so an interrupt can remove it while it is
            // open; hidden, so a file left by a killed run is not in the way.
            const HANDLE handle = ::CreateFileW(
                wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY, nullptr);
            if (handle != INVALID_HANDLE_VALUE) {
                file = File(handle);
                temp = std::move(name);
                tempPath = wide;
                try {
                    slot = windows::temporaries.Register(wide, Wide(path));
                } catch (const std::bad_alloc &) {
                    Discard(); // an interrupt could not remove it
                    return static_cast<int>(ERROR_NOT_ENOUGH_MEMORY);
                }
                return 0;
            }
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                return static_cast<int>(error);
        }
        return ERROR_FILE_EXISTS;
    }

    // False when an interrupt has taken the place already.
    bool ForgetTemporary() {
        const bool mine = windows::temporaries.Forget(slot);
        slot = nullptr;
        kept = false;
        return mine;
    }

    void Discard() {
        file.Close();
        if (kept) {
            // Forgotten first: an interrupt that took it first has named it,
            // so it stays.
            if (ForgetTemporary() && !temp.empty())
                ::DeleteFileW(tempPath.c_str());
            temp.clear();
            return;
        }
        if (!temp.empty()) {
            ::DeleteFileW(tempPath.c_str());
            temp.clear();
        }
        ForgetTemporary();
    }

    // error: a Windows error code, or windows::kOwnError | an errno value.
    static std::string Reason(int error) {
        return windows::Reason(static_cast<unsigned long>(error));
    }

    [[noreturn]] void Fail(int error) { FailWith(Reason(error)); }

    [[noreturn]] void FailWith(const std::string &reason) {
        Discard();
        throw FileCreateError(path, reason);
    }

    // The rest of what CopyIntoTarget asks.
    bool KeepTemporary() {
        kept = windows::temporaries.Keep(slot);
        return kept;
    }

    int OpenTarget(File &target) const {
        target = File(::CreateFileW(SystemPath(finalPath).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                    nullptr));
        if (!target.IsOpen())
            return static_cast<int>(::GetLastError());
        if (!::SetEndOfFile(target.Handle())) {
            const int error = static_cast<int>(::GetLastError());
            target.Close();
            return error;
        }
        return 0;
    }

    // Windows has no set-ID bits.
    void DropSetIds(File &) const {}
};

FileTarget::FileTarget(const std::string &path, bool sync) : side_(std::make_unique<Side>()) {
    Side &side = *side_;
    side.path = path;
    side.sync = sync;
    if (path.empty())
        side.Fail(ERROR_FILE_NOT_FOUND);
    TargetFacts facts;
    side.finalPath = path;
    DWORD refusal = ERROR_ACCESS_DENIED;
    if (windows::IsDeviceName(path)) {
        facts.kind = FileKind::Device; // NUL, CON, \\.\...: written as they are
    } else {
        const DWORD attributes = ::GetFileAttributesW(SystemPath(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD error = ::GetLastError();
            // A missing folder shows when the temporary file is made.
            if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
                side.Fail(static_cast<int>(error));
        } else {
            const HANDLE look =
                ::CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
            if (look == INVALID_HANDLE_VALUE)
                side.Fail(static_cast<int>(::GetLastError()));
            BY_HANDLE_FILE_INFORMATION info{};
            const DWORD type = ::GetFileType(look);
            if (type == FILE_TYPE_CHAR) {
                facts.kind = FileKind::Device;
            } else if (type == FILE_TYPE_PIPE) {
                facts.kind = FileKind::Fifo;
            } else if (!::GetFileInformationByHandle(look, &info)) {
                const DWORD error = ::GetLastError();
                ::CloseHandle(look);
                side.Fail(static_cast<int>(error));
            } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                facts.kind = FileKind::Folder;
            } else {
                facts.kind = FileKind::Regular;
                facts.manyLinks = info.nNumberOfLinks > 1;
                facts.writable = !(info.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
                // A link is replaced where it leads, the link itself stays.
                if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
                    side.finalPath = FinalPath(look, path);
            }
            ::CloseHandle(look);
        }
    }
    if (facts.kind == FileKind::Regular && facts.writable) {
        // The ACL, or another program holding the file, may still forbid it.
        const HANDLE probe = ::CreateFileW(SystemPath(side.finalPath).c_str(), GENERIC_WRITE,
                                           kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
        if (probe == INVALID_HANDLE_VALUE) {
            facts.writable = false;
            refusal = ::GetLastError();
        } else {
            ::CloseHandle(probe);
        }
    }
    if (facts.kind == FileKind::Missing || (facts.kind == FileKind::Regular && facts.writable)) {
        if (const int error = side.MakeTemporary(FolderOf(side.finalPath) + ".quillon-");
            error != 0)
            side.Fail(error);
    }

    way_ = DecideWrite(facts);
    switch (way_) {
    case WriteWay::Folder:
        side.Fail(static_cast<int>(windows::kOwnError | EISDIR));
    case WriteWay::ReadOnly:
        side.Fail(static_cast<int>(refusal));
    case WriteWay::Direct:
        side.file = File(::CreateFileW(SystemPath(side.finalPath).c_str(), GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       0, nullptr));
        if (!side.file.IsOpen())
            side.Fail(static_cast<int>(::GetLastError()));
        break;
    case WriteWay::CopyInto:
    case WriteWay::Replace:
        break;
    }
}

FileTarget::~FileTarget() = default;

void FileTarget::Write(const char *data, std::size_t size) {
    Side &side = *side_;
    if (!side.file.IsOpen())
        side.Fail(ERROR_INVALID_HANDLE);
    if (const int error = side.file.WriteAll(data, size); error != 0)
        side.Fail(error);
}

void FileTarget::Commit() {
    Side &side = *side_;
    if (!side.file.IsOpen())
        side.Fail(ERROR_INVALID_HANDLE);
    switch (way_) {
    case WriteWay::Direct:
        // A device or a pipe cannot be flushed, and need not be.
        if (side.sync)
            (void)side.file.Sync();
        if (const int error = side.file.Close(); error != 0)
            side.Fail(error);
        return;
    case WriteWay::Replace: {
        // The bytes reach the disk before the name does.
        if (side.sync)
            if (const int error = side.file.Sync(); error != 0)
                side.Fail(error);
        if (const int error = side.file.Close(); error != 0)
            side.Fail(error);
        const std::wstring &from = side.tempPath;
        const std::wstring to = SystemPath(side.finalPath);
        // ReplaceFileW gives the new file the old one's ACL; it needs an
        // old file, and where it fails the plain move is the way left.
        const DWORD old = ::GetFileAttributesW(to.c_str());
        const bool replaced = old != INVALID_FILE_ATTRIBUTES &&
                              ::ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
        if (!replaced && !::MoveFileExW(from.c_str(), to.c_str(),
                                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            side.FailWith(ReplaceReason(::GetLastError()));
        side.temp.clear();
        side.ForgetTemporary();
        // On both roads: the old file's attributes (hidden, system...), not
        // the temporary file's. The content is in place even if this fails.
        ::SetFileAttributesW(to.c_str(), AttributesAfterReplace(old));
        return;
    }
    case WriteWay::CopyInto:
        CopyIntoTarget(side);
        return;
    case WriteWay::ReadOnly:
    case WriteWay::Folder:
        break;
    }
    side.Fail(ERROR_INVALID_HANDLE);
}

} // namespace quillon
