// Writes a realistic task file for benchmarks: assignments, IF ... THEN with
// <= and <>, MOVE(...), GOSUB, PRINT with strings holding "=" and apostrophes,
// remarks after code and on their own lines, TAB indentation, a few long
// lines and bytes above 127. Same seed, same text. CR LF after every line.
//
//   quillon-gentask LINES [SEED] > task.TSK
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// Builds each line from random draws, gathers the lines in a buffer and writes it to standard
// output whenever it is nearly full. One generator feeds every choice, so adding, removing or
// moving a draw changes the text that follows it. The only other state carried from line to line
// is the FOR depth, which sets the indentation.
const char *const kVars[] = {"X",     "Y",     "POS", "VR(10)", "SPEED",
                             "ACCEL", "count", "ax",  "DPOS",   "t"};
const char *const kLabels[] = {"pick", "place", "home", "wait_start", "calc", "alarm"};
// The degree sign and its C are two literals because a hex escape takes every hex digit after it,
// and C is one. The empty entry gives a remark of only its apostrophe.
const char *const kRemarks[] = {
    "wait for the axis",
    "gripper closed",
    "don't move before the belt stops",
    "temp\xe9rature in \xb0"
    "C",
    "see drawing 4711 = rev B",
    "",
    "x=y <- keep this",
    "TODO: faster ramp",
    "\xc4nderung 2002-04-11",
    "speed <= 1200 mm/s",
};
const char *const kStrings[] = {"POS=", "don't stop", "A<B & C>D", "done", "\xe9t\xe9 = ok", "x'y"};

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quillon-gentask LINES [SEED]\n");
        return 2;
    }
    const long long lines = std::atoll(argv[1]);
    std::mt19937_64 rng(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
    // The array comes by reference to keep its type; as a pointer, sizeof would not give the
    // number of entries.
    auto pick = [&](auto &array) -> const char * {
        return array[rng() % (sizeof array / sizeof array[0])];
    };
    // Gives 0 to max - 1; max must be above zero.
    auto number = [&](int max) { return static_cast<int>(rng() % static_cast<unsigned>(max)); };

    std::string line;
    std::string out;
    out.reserve(1 << 20);
    int depth = 0;
    for (long long i = 0; i < lines; ++i) {
        line.clear();
        // Uses the depth before this line changes it: a FOR stands outside its body, a NEXT is
        // indented like the body.
        line.append(static_cast<std::size_t>(depth), '\t');
        // The limits below are running percentages: under 22 is an assignment, 22 to 33 an IF, and
        // 94 to 99 leaves only the indentation.
        const int kind = number(100);
        if (kind < 22) {
            line += pick(kVars);
            line += number(2) ? "=" : " = ";
            line += pick(kVars);
            line += number(2) ? "+" : "*";
            line += std::to_string(number(5000));
        } else if (kind < 34) {
            line += "IF ";
            line += pick(kVars);
            line += number(3) == 0 ? "<>" : (number(2) ? "<=" : ">=");
            line += std::to_string(number(1000));
            line += " THEN GOSUB ";
            line += pick(kLabels);
        } else if (kind < 48) {
            line += number(2) ? "MOVE(" : "MOVEABS(";
            line += std::to_string(number(900)) + "," + std::to_string(number(900)) + ")";
        } else if (kind < 56) {
            line += "GOSUB ";
            line += pick(kLabels);
        } else if (kind < 64) {
            line += "PRINT \"";
            line += pick(kStrings);
            line += "\";";
            line += pick(kVars);
        } else if (kind < 72) {
            line += "' ";
            line += pick(kRemarks);
        } else if (kind < 76) {
            line += "FOR i=1 TO " + std::to_string(number(20) + 1);
            if (depth < 4)
                ++depth;
        } else if (kind < 80) {
            line += "NEXT i";
            if (depth > 0)
                --depth;
        } else if (kind < 84) {
            line += "WAIT IDLE";
        } else if (kind < 88) {
            line += pick(kLabels);
            line += ":";
        } else if (kind < 89) {
            // A long line: a table of values.
            line += "TABLE(0";
            const int n = 40 + number(200);
            for (int k = 0; k < n; ++k)
                line += "," + std::to_string(number(100000));
            line += ")";
        } else if (kind < 94) {
            line += "WA(" + std::to_string(number(500)) + ")";
        } else {
            // An empty line now and then.
        }
        if (kind < 64 && number(4) == 0) {
            line += number(2) ? "  '" : "\t' ";
            line += pick(kRemarks);
        }
        out += line;
        out += "\r\n";
        // The longest line, a table of 239 values at depth 4, takes 1448 bytes with its CR LF, so
        // the 4096 spare bytes keep the buffer within what was reserved.
        if (out.size() > (1 << 20) - 4096) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::ferror(stdout) ? 1 : 0;
}
