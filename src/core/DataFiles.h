// Files kept beside the program (KEYWORDS.TXT, DefaultSetup.THS). Every
// reader and writer of them asks here for the path, so where they live is
// decided in one place.
//
// Where the program's folder can be written to (the build tree, a portable
// copy) they live beside the program. An installed program's folder cannot
// be written to by its users: there each user keeps copies in the user's
// configuration folder ($XDG_CONFIG_HOME/quillon, usually ~/.config/quillon),
// which are read in preference to the installed ones and which every save
// writes.
#pragma once

#include <functional>
#include <string>

namespace quillon {

// The path to read name from.
std::string DataFileForReading(const std::string &exeFolder, const std::string &name);

// The path to write name to. When that is the user's configuration folder,
// the folder is created first.
std::string DataFileForWriting(const std::string &exeFolder, const std::string &name);

// $XDG_CONFIG_HOME/quillon, or $HOME/.config/quillon when XDG_CONFIG_HOME is
// unset or not an absolute path; empty when neither is known.
std::string UserConfigFolder();

// Whether the running user may create files in folder.
bool FolderWritable(const std::string &folder);

// Replaces the writability test (tests run as a user who may write anywhere);
// an empty function restores the real one.
void SetFolderWritableCheck(std::function<bool(const std::string &)> check);

} // namespace quillon
