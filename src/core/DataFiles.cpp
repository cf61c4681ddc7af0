/*
 * Chooses where a data file is read and written, beside the program or in the user's configuration
 * folder, and loads the keyword list by that choice. Reading and writing both ask UseConfigFolder
 * afresh on each call, so they agree as long as the folder's writability does not change. The
 * check held by WritableCheck is the one piece of shared state.
 */
#include "core/DataFiles.h"

#include "core/Messages.h"
#include "core/keywords/KeywordList.h"
#include "system/Errors.h"
#include "system/Paths.h"

#include "system/System.h"

#include <filesystem>
#include <system_error>

namespace quillon {

namespace {

// A static inside the function is built at first use, whatever the order of static initialisation.
// The reference lets SetFolderWritableCheck assign to it; no lock guards it.
std::function<bool(const std::string &)> &WritableCheck() {
    static std::function<bool(const std::string &)> check;
    return check;
}

bool UseConfigFolder(const std::string &exeFolder) {
    return !FolderWritable(exeFolder) && !UserConfigFolder().empty();
}

// A file to read at path, or something with that name that cannot be read
// through (a loop of links): not a name that leads nowhere, nor one in a
// folder that cannot be looked into.
bool AnythingAt(const std::string &path) {
    std::string reason;
    if (KindAt(path, &reason) != FileKind::Missing)
        return true;
    std::error_code ec;
    // symlink_status looks at the link itself, so a loop of links exists here. In a folder that
    // may not be searched it yields an error and no known status, which counts as not existing.
    return !reason.empty() &&
           std::filesystem::exists(std::filesystem::symlink_status(FileSystemPath(path), ec));
}

} // namespace

std::string UserConfigFolder() {
    const std::string home = ConfigHome();
    return home.empty() ? std::string() : JoinPath(home, "quillon");
}

bool FolderWritable(const std::string &folder) {
    // An empty std::function tests false, which brings back the real test.
    if (WritableCheck())
        return WritableCheck()(folder);
    return MayWriteInFolder(folder);
}

void SetFolderWritableCheck(std::function<bool(const std::string &)> check) {
    WritableCheck() = std::move(check);
}

std::string DataFileForReading(const std::string &exeFolder, const std::string &name) {
    if (UseConfigFolder(exeFolder)) {
        const std::string copy = JoinPath(UserConfigFolder(), name);
        // Without a user's copy the path falls through to the program's folder, so the installed
        // file serves until a first save.
        if (AnythingAt(copy))
            return copy;
    }
    return JoinPath(exeFolder, name);
}

std::string DataFileForWriting(const std::string &exeFolder, const std::string &name) {
    if (!UseConfigFolder(exeFolder))
        return JoinPath(exeFolder, name);
    const std::string folder = UserConfigFolder();
    std::error_code ec;
    std::filesystem::create_directories(FileSystemPath(folder),
                                        ec); // a failure shows as the write's own error
    return JoinPath(folder, name);
}

std::string DefaultSetupFile(const std::string &exeFolder) {
    return DataFileForReading(exeFolder, "DefaultSetup.THS");
}

std::string XrefNamesFile(const std::string &exeFolder) {
    return DataFileForReading(exeFolder, "XREF.TXT");
}

bool DataFileThere(const std::string &path) {
    std::string reason;
    switch (KindAt(path, &reason)) {
    case FileKind::Regular:
        return true;
    case FileKind::Missing:
        // KindAt reports Missing in two cases, and the reason tells them apart: empty means
        // nothing is there, otherwise the look itself failed.
        if (reason.empty())
            return false;
        throw FileOpenError(path, reason);
    case FileKind::Folder:
    case FileKind::Device:
    case FileKind::Fifo:
    case FileKind::Socket:
        break;
    }
    // Reading a FIFO would wait for a writer that never comes.
    throw QuillonError(path + " is not a regular file");
}

void LoadKeywordFile(const std::string &exeFolder, KeywordList &keywords, MessageSink &messages) {
    const std::string path = DataFileForReading(exeFolder, "KEYWORDS.TXT");
    if (DataFileThere(path))
        keywords.LoadFromFile(path);
    else
        messages.ShowMessage("File not found", "The File KEYWORDS.TXT could not be found.",
                             MessageIcon::Error);
}

} // namespace quillon
