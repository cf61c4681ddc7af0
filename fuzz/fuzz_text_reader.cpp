// The text-file reader: any bytes give lines without CR, LF or NUL, the file
// reader and the in-memory reader agree, and writing the lines back and
// reading again gives the same lines.
#include "platform/TextFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const auto lines = quillon::SplitLines(bytes);
    for (const auto &line : lines)
        if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            std::abort();

    static const std::string dir = [] {
        char templ[] = "/tmp/quillon-fuzz-XXXXXX";
        return std::string(mkdtemp(templ));
    }();
    const std::string path = dir + "/t.TSK";
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    if (quillon::ReadTextLines(path) != lines)
        std::abort();
    quillon::WriteTextLines(path, lines);
    if (quillon::ReadTextLines(path) != lines)
        std::abort();
    return 0;
}
