// Path terms shared by every command. The system decides what separates
// folders (FolderSeparators): only "/" on POSIX, where "\" and ":" are
// letters of a name like any other; "\", "/" and ":" on Windows.
#pragma once

#include "system/System.h"

#include <string>
#include <string_view>

namespace quillon {

// Position just after the last folder separator (0 when there is none).
std::size_t FileNameStart(std::string_view path);

// The text after the last folder separator; the whole text when there is none.
std::string ExtractFileName(std::string_view path);

// The text up to and including the last folder separator.
std::string ExtractFilePath(std::string_view path);

// Replaces the text from the last "." of the file-name part by ext, or appends
// ext when the file-name part has no ".". Dots in folder names never count.
std::string ChangeFileExt(std::string_view path, std::string_view ext);

// folder + separator + name ("/" on POSIX, "\" on Windows); folder may or
// may not end in a separator.
std::string JoinPath(std::string_view folder, std::string_view name);

// True when path names something that can be opened for reading as a file:
// a regular file, a pipe, a device (links followed); false for a folder or
// nothing at all.
bool FileExists(const std::string &path);

// True when path names a folder (links followed).
bool IsFolder(const std::string &path);

// What path names on the disk, as a text that is the same for every spelling
// of one file: the device and inode of what exists (symbolic links followed),
// otherwise the real path of its folder followed by its name (a dangling
// link counts as what it points to). On Windows: the volume and file index
// of what exists, otherwise its full path with letter case folded. Two paths that would write the
// same file give the same text; letters alone decide nothing.
std::string FileIdentity(const std::string &path);

// A name or message as it is shown on a terminal: a control character
// (bytes 0 to 31 and 127) becomes "\n", "\t", "\r" or a backslash and three
// octal digits ("\033" for ESC), a backslash becomes "\\" (where it is not a
// folder separator), and every other
// byte, those of UTF-8 and other 8-bit texts included, stays as it is. So
// nothing in a file name can move the cursor or colour the terminal, and
// what is shown reads back to one name.
std::string ShownText(std::string_view text);

} // namespace quillon
