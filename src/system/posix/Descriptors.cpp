// Paths that name an open descriptor, and the files behind the standard
// streams.
#include "system/System.h"

#include <initializer_list>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

// Goes by the text alone, so the descriptor returned need not be open.
std::optional<int> DescriptorNamed(const std::string &path) {
    if (path == "/dev/stdin")
        return STDIN_FILENO;
    if (path == "/dev/stdout")
        return STDOUT_FILENO;
    if (path == "/dev/stderr")
        return STDERR_FILENO;
    for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(folder))
            continue;
        const std::string_view digits = std::string_view(path).substr(folder.size());
        // The system knows "5", not "05", "+5" or " 5"; nine digits stay
        // below the largest int.
        if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits.front() == '0'))
            return std::nullopt;
        int fd = 0;
        // One other character refuses the whole path, so "/dev/fd/3/x" names no descriptor.
        for (const char c : digits) {
            if (c < '0' || c > '9')
                return std::nullopt;
            // For "12", fd goes from 0 to 1 to 12.
            fd = fd * 10 + (c - '0');
        }
        return fd;
    }
    return std::nullopt;
}

std::string StandardStreamIdentity(StandardStream stream) {
    const int fd = stream == StandardStream::Input    ? STDIN_FILENO
                   : stream == StandardStream::Output ? STDOUT_FILENO
                                                      : STDERR_FILENO;
    struct stat st {};
    // A closed descriptor makes fstat fail and ends here too, so two empty results do not mean one
    // file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    // An inode number is unique within its device only, so both are needed. The form must stay
    // that of FileIdentity for an existing file, or one file would compare as two.
    return "file:" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

} // namespace quillon
