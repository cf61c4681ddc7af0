// The text-file reader: any bytes give lines without CR, LF or NUL, the file
// reader and the in-memory reader agree, and writing the lines back and
// reading again gives the same lines.
#include "FuzzSupport.h"
#include "core/text/TextFile.h"

#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const auto lines = quillon::SplitLines(bytes);
    for (const auto &line : lines)
        Check(line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos,
              "a line holds a line end or a NUL");

    const std::string path = fuzzsupport::PutFile("t.TSK", bytes);
    Check(quillon::ReadTextLines(path) == lines, "the file reader and SplitLines differ");
    quillon::WriteTextLines(path, lines);
    Check(quillon::ReadTextLines(path) == lines, "lines written and read again differ");
    return 0;
}
