#include "platform/Paths.h"

#include <filesystem>
#include <system_error>

namespace quillon {

std::size_t FileNameStart(std::string_view path) {
    const auto pos = path.find_last_of("\\/:");
    return pos == std::string_view::npos ? 0 : pos + 1;
}

std::string ExtractFileName(std::string_view path) {
    return std::string(path.substr(FileNameStart(path)));
}

std::string ExtractFilePath(std::string_view path) {
    return std::string(path.substr(0, FileNameStart(path)));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    const std::size_t start = FileNameStart(path);
    const auto dot = path.rfind('.');
    std::string result;
    if (dot != std::string_view::npos && dot >= start)
        result = std::string(path.substr(0, dot));
    else
        result = std::string(path);
    result += ext;
    return result;
}

std::string ExecutableFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return ".";
    return exe.parent_path().string();
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string result(folder);
    if (!result.empty() && result.back() != '/' && result.back() != '\\')
        result += '/';
    result += name;
    return result;
}

bool FileExists(const std::string &path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace quillon
