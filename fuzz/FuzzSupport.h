// Small helpers shared by the fuzz targets: a scratch folder on a memory file
// system when there is one (a file is written on every run), the input cut
// into parts at NUL bytes, and a check that stops the run with a reason.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fuzzsupport {

inline const std::string &ScratchFolder() {
    static const std::string dir = [] {
        std::string templ = access("/dev/shm", W_OK) == 0 ? "/dev/shm/quillon-fuzz-XXXXXX"
                                                          : "/tmp/quillon-fuzz-XXXXXX";
        if (!mkdtemp(templ.data()))
            std::abort();
        return templ;
    }();
    return dir;
}

// Writes bytes to a file of the scratch folder and returns its path.
inline std::string PutFile(const std::string &name, std::string_view bytes) {
    const std::string path = ScratchFolder() + "/" + name;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// The input cut at its first count-1 NUL bytes; missing parts are empty. A NUL
// ends a text file's text, so the parts themselves are what a file could hold.
inline std::vector<std::string> Parts(const unsigned char *data, std::size_t size,
                                      std::size_t count) {
    std::vector<std::string> parts(count);
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const std::size_t nul = rest.find('\0');
        if (nul == std::string_view::npos) {
            parts[i] = std::string(rest);
            return parts;
        }
        parts[i] = std::string(rest.substr(0, nul));
        rest.remove_prefix(nul + 1);
    }
    parts[count - 1] = std::string(rest);
    return parts;
}

// The text with its blanks taken out.
inline std::string WithoutBlanks(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c != ' ')
            out += c;
    return out;
}

[[noreturn]] inline void Fail(const char *what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

inline void Check(bool holds, const char *what) {
    if (!holds)
        Fail(what);
}

} // namespace fuzzsupport
