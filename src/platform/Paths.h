// Path terms shared by every command. Folders are separated by "\", ":" or "/";
// the last one is where the file-name part begins.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Position just after the last "\", "/" or ":" (0 when there is none).
std::size_t FileNameStart(std::string_view path);

// The text after the last folder separator; the whole text when there is none.
std::string ExtractFileName(std::string_view path);

// The text up to and including the last folder separator.
std::string ExtractFilePath(std::string_view path);

// Replaces the text from the last "." of the file-name part by ext, or appends
// ext when the file-name part has no ".". Dots in folder names never count.
std::string ChangeFileExt(std::string_view path, std::string_view ext);

// The folder of the running program, without a trailing separator.
std::string ExecutableFolder();

// folder + "/" + name; folder may or may not end in a separator.
std::string JoinPath(std::string_view folder, std::string_view name);

bool FileExists(const std::string &path);

} // namespace quillon
