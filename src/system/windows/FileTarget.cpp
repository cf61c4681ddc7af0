// The writer's system side on Windows: what a path names, and the three ways
// of writing it (see DecideWrite). Of the POSIX rules, these have no meaning
// here: an owner and group to keep (ReplaceFileW keeps the old file's ACL,
// and with it who owns and may use it), extended attributes (ReplaceFileW
// keeps them with the other attributes), set-ID bits, sockets, and syncing
// the folder after a rename (MOVEFILE_WRITE_THROUGH does that part).
#include "system/Errors.h"
#include "system/Paths.h"
#include "system/System.h"
#include "system/windows/Windows.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <random>

namespace quillon {

using windows::Narrow;
using windows::Wide;

namespace {

std::atomic<void (*)()> beforeCopyHook{nullptr};

constexpr DWORD kCopyBuffer = 1 << 18;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE Handle(void *handle) {
    return static_cast<HANDLE>(handle);
}

// The folder part of path, with its final separator; empty for a bare name.
std::string FolderOf(const std::string &path) {
    return path.substr(0, FileNameStart(path));
}

std::string RandomLetters() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{
        std::random_device{}() ^ (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32)};
    std::string letters(6, ' ');
    for (auto &c : letters)
        c = kLetters[random() % (sizeof kLetters - 1)];
    return letters;
}

// Writes all of data to handle; 0, or the system's error.
DWORD WriteAll(HANDLE handle, const char *data, std::size_t size) {
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(handle, data, chunk, &written, nullptr))
            return ::GetLastError();
        if (written == 0)
            return ERROR_WRITE_FAULT;
        data += written;
        size -= written;
    }
    return 0;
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

} // namespace

void SetBeforeCopyHook(void (*hook)()) {
    beforeCopyHook = hook;
}

FileTarget::FileTarget(const std::string &path, bool sync) : path_(path), sync_(sync) {
    if (path.empty())
        Fail(ERROR_FILE_NOT_FOUND);
    TargetFacts facts;
    final_ = path;
    DWORD refusal = ERROR_ACCESS_DENIED;
    if (windows::IsDeviceName(path)) {
        facts.kind = FileKind::Device; // NUL, CON, \\.\...: written as they are
    } else {
        const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD error = ::GetLastError();
            // A missing folder shows when the temporary file is made.
            if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
                Fail(error);
        } else {
            const HANDLE look =
                ::CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
            if (look == INVALID_HANDLE_VALUE)
                Fail(::GetLastError());
            BY_HANDLE_FILE_INFORMATION info{};
            const DWORD type = ::GetFileType(look);
            if (type == FILE_TYPE_CHAR) {
                facts.kind = FileKind::Device;
            } else if (type == FILE_TYPE_PIPE) {
                facts.kind = FileKind::Fifo;
            } else if (!::GetFileInformationByHandle(look, &info)) {
                const DWORD error = ::GetLastError();
                ::CloseHandle(look);
                Fail(error);
            } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                facts.kind = FileKind::Folder;
            } else {
                facts.kind = FileKind::Regular;
                facts.manyLinks = info.nNumberOfLinks > 1;
                facts.writable = !(info.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
                // A link is replaced where it leads, the link itself stays.
                if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
                    final_ = FinalPath(look, path);
            }
            ::CloseHandle(look);
        }
    }
    if (facts.kind == FileKind::Regular && facts.writable) {
        // The ACL, or another program holding the file, may still forbid it.
        const HANDLE probe = ::CreateFileW(Wide(final_).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                           OPEN_EXISTING, 0, nullptr);
        if (probe == INVALID_HANDLE_VALUE) {
            facts.writable = false;
            refusal = ::GetLastError();
        } else {
            ::CloseHandle(probe);
        }
    }
    if (facts.kind == FileKind::Missing || (facts.kind == FileKind::Regular && facts.writable)) {
        const DWORD error = static_cast<DWORD>(MakeTemporary(FolderOf(final_) + ".quillon-", 0));
        if (error != 0)
            Fail(static_cast<int>(error));
    }

    way_ = DecideWrite(facts);
    switch (way_) {
    case WriteWay::Folder:
        Fail(static_cast<int>(windows::kOwnError | EISDIR));
    case WriteWay::ReadOnly:
        Fail(static_cast<int>(refusal));
    case WriteWay::Direct: {
        const HANDLE handle =
            ::CreateFileW(Wide(final_).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, 0, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            Fail(static_cast<int>(::GetLastError()));
        handle_ = handle;
        break;
    }
    case WriteWay::CopyInto:
    case WriteWay::Replace:
        break;
    }
}

int FileTarget::MakeTemporary(const std::string &stem, unsigned) {
    // An interrupt waits until the file is registered, so none is left
    // between.
    windows::TemporariesHeld held;
    for (int tries = 0; tries < 100; ++tries) {
        std::string name = stem + RandomLetters();
        const std::wstring wide = Wide(name);
        // Shared for deleting, so an interrupt can remove it while it is
        // open.
        const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            handle_ = handle;
            temp_ = std::move(name);
            slot_ = windows::RegisterTemporary(wide);
            return 0;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return static_cast<int>(error);
    }
    return ERROR_FILE_EXISTS;
}

FileTarget::~FileTarget() {
    Discard();
}

void FileTarget::Discard() {
    if (handle_) {
        ::CloseHandle(Handle(handle_));
        handle_ = nullptr;
    }
    if (!temp_.empty()) {
        ::DeleteFileW(Wide(temp_).c_str());
        temp_.clear();
    }
    windows::ForgetTemporary(slot_);
    slot_ = -1;
}

// error: a Windows error code, or windows::kOwnError | an errno value.
void FileTarget::Fail(int error) {
    Discard();
    throw FileCreateError(path_, windows::Reason(static_cast<unsigned long>(error)));
}

void FileTarget::Write(const char *data, std::size_t size) {
    if (!handle_)
        Fail(ERROR_INVALID_HANDLE);
    if (const DWORD error = WriteAll(Handle(handle_), data, size); error != 0)
        Fail(static_cast<int>(error));
}

void FileTarget::Commit() {
    if (!handle_)
        Fail(ERROR_INVALID_HANDLE);
    switch (way_) {
    case WriteWay::Direct: {
        // A device or a pipe cannot be flushed, and need not be.
        if (sync_)
            (void)::FlushFileBuffers(Handle(handle_));
        const HANDLE handle = Handle(handle_);
        handle_ = nullptr;
        if (!::CloseHandle(handle))
            Fail(static_cast<int>(::GetLastError()));
        return;
    }
    case WriteWay::Replace: {
        // The bytes reach the disk before the name does.
        if (sync_ && !::FlushFileBuffers(Handle(handle_)))
            Fail(static_cast<int>(::GetLastError()));
        const HANDLE handle = Handle(handle_);
        handle_ = nullptr;
        if (!::CloseHandle(handle))
            Fail(static_cast<int>(::GetLastError()));
        const std::wstring from = Wide(temp_);
        const std::wstring to = Wide(final_);
        // ReplaceFileW gives the new file the old one's attributes and ACL;
        // it needs an old file, and where it fails the plain move is the
        // way left.
        const bool replaced = ::GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES &&
                              ::ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
        if (!replaced && !::MoveFileExW(from.c_str(), to.c_str(),
                                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            Fail(static_cast<int>(::GetLastError()));
        temp_.clear();
        windows::ForgetTemporary(slot_);
        slot_ = -1;
        return;
    }
    case WriteWay::CopyInto:
        CopyIntoTarget();
        return;
    case WriteWay::ReadOnly:
    case WriteWay::Folder:
        break;
    }
    Fail(ERROR_INVALID_HANDLE);
}

void FileTarget::CopyIntoTarget() {
    // The whole new content is safe beside the file before the file is
    // touched.
    if (sync_ && !::FlushFileBuffers(Handle(handle_)))
        Fail(static_cast<int>(::GetLastError()));
    if (auto hook = beforeCopyHook.load())
        hook();
    HANDLE out =
        ::CreateFileW(Wide(final_).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        Fail(static_cast<int>(::GetLastError()));
    if (!::SetEndOfFile(out)) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(out);
        Fail(static_cast<int>(error));
    }
    // From here the temporary file is the only whole copy: neither an error
    // nor an interrupt removes it.
    windows::ForgetTemporary(slot_);
    slot_ = -1;
    auto lost = [&](DWORD error) {
        if (out != INVALID_HANDLE_VALUE)
            ::CloseHandle(out);
        ::CloseHandle(Handle(handle_));
        handle_ = nullptr;
        std::string reason = windows::Reason(error);
        reason += "; the old content is lost, the whole new content is in " + temp_;
        temp_.clear();
        throw FileCreateError(path_, reason);
    };
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(Handle(handle_), start, nullptr, FILE_BEGIN))
        lost(::GetLastError());
    const auto buffer = std::make_unique_for_overwrite<char[]>(kCopyBuffer);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(Handle(handle_), buffer.get(), kCopyBuffer, &got, nullptr))
            lost(::GetLastError());
        if (got == 0)
            break;
        if (const DWORD error = WriteAll(out, buffer.get(), got); error != 0)
            lost(error);
    }
    if (sync_ && !::FlushFileBuffers(out))
        lost(::GetLastError());
    const HANDLE closing = out;
    out = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(closing))
        lost(::GetLastError());
    ::CloseHandle(Handle(handle_));
    handle_ = nullptr;
    ::DeleteFileW(Wide(temp_).c_str());
    temp_.clear();
}

} // namespace quillon
