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

class KeywordList;
class MessageSink;

// The path to read name from: the user's copy when the user's configuration
// folder is in use and the copy is there (also when it cannot be read, a loop
// of links, say, so that reading it says what is wrong), otherwise the file
// beside the program.
std::string DataFileForReading(const std::string &exeFolder, const std::string &name);

// The path to write name to. When that is the user's configuration folder,
// the folder is created first.
std::string DataFileForWriting(const std::string &exeFolder, const std::string &name);

// The default setup both programs start from: DefaultSetup.THS, where it is
// read from.
std::string DefaultSetupFile(const std::string &exeFolder);

// The names the site's cross-reference indexes, one a line: XREF.TXT, where
// it is read from.
std::string XrefNamesFile(const std::string &exeFolder);

// Whether a data file is there to be read: true for a regular file, false
// when nothing is there. Throws FileOpenError with the system's reason when
// what is there cannot be looked at (a loop of symbolic links, a folder that
// may not be searched), and QuillonError "PATH is not a regular file" for a
// folder, device, FIFO or socket, which is never opened: a FIFO would keep
// the program waiting.
bool DataFileThere(const std::string &path);

// Loads the keyword list KEYWORDS.TXT, from where it is read, into keywords.
// When there is no such file, keywords stays as it was and messages shows
// "File not found": "The File KEYWORDS.TXT could not be found.". Throws as
// DataFileThere does, and FileOpenError when the file cannot be read.
void LoadKeywordFile(const std::string &exeFolder, KeywordList &keywords, MessageSink &messages);

// $XDG_CONFIG_HOME/quillon, or $HOME/.config/quillon when XDG_CONFIG_HOME is
// unset or not an absolute path; empty when neither is known.
std::string UserConfigFolder();

// Whether the running user may create files in folder.
bool FolderWritable(const std::string &folder);

// Replaces the writability test (tests run as a user who may write anywhere);
// an empty function restores the real one.
void SetFolderWritableCheck(std::function<bool(const std::string &)> check);

} // namespace quillon
