/*
 * Chooses where a data file is read and written: beside the program when that folder is writable,
 * otherwise in the user's configuration folder. Reading and writing make the same test, so what
 * was written to the configuration folder is found again while the program's folder stays
 * unwritable.
 */
#include "platform/DataFiles.h"

#include "platform/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace quillon {

namespace {

std::function<bool(const std::string &)> &WritableCheck() {
    static std::function<bool(const std::string &)> check;
    return check;
}

bool UseConfigFolder(const std::string &exeFolder) {
    // Without a configuration folder the program's own folder is used, writable or not.
    return !FolderWritable(exeFolder) && !UserConfigFolder().empty();
}

} // namespace

std::string UserConfigFolder() {
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    // An unset, empty or relative value is passed over, and HOME is tried next.
    if (xdg && xdg[0] == '/')
        return JoinPath(xdg, "quillon");
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/')
        return JoinPath(JoinPath(home, ".config"), "quillon");
    return {};
}

bool FolderWritable(const std::string &folder) {
    if (WritableCheck())
        return WritableCheck()(folder);
    // The user's own rights, as the kernel will judge the write.
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

void SetFolderWritableCheck(std::function<bool(const std::string &)> check) {
    // Setting an empty function brings back the access() test.
    WritableCheck() = std::move(check);
}

std::string DataFileForReading(const std::string &exeFolder, const std::string &name) {
    if (UseConfigFolder(exeFolder)) {
        const std::string copy = JoinPath(UserConfigFolder(), name);
        // Until a copy has been written there, reads fall back to the program's folder.
        if (FileExists(copy))
            return copy;
    }
    return JoinPath(exeFolder, name);
}

std::string DataFileForWriting(const std::string &exeFolder, const std::string &name) {
    if (!UseConfigFolder(exeFolder))
        return JoinPath(exeFolder, name);
    const std::string folder = UserConfigFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec); // a failure shows as the write's own error
    return JoinPath(folder, name);
}

} // namespace quillon
