/*
 * Reads and writes the list of files a site wrote, and decides from it what a new run writes,
 * removes or leaves. Parse fills a map keyed by path and Lines turns it back into text. LookAtFile
 * compares a listed file with its entry; the result goes to MustWrite or ContentDiffers for a file
 * the site still makes, and to DecideLeftover for one it no longer makes. The decisions touch no
 * file themselves.
 */
#include "core/site/SiteManifest.h"

#include "core/site/ContentHash.h"
#include "core/text/TextFile.h"
#include "system/Paths.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace quillon {

namespace {

constexpr std::string_view kHeading = "quillon-site 1";

// The path is the last field of a line, so blanks may stay, but a line break in a name would split
// the entry in two. The percent sign is escaped too, or a file named "a%41" would come back as
// "aA"; it is written "a%2541".
std::string EscapedPath(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : path) {
        // Through unsigned char, as a signed char would make every byte from 0x80 up negative,
        // hence below 0x20, and escape it.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == '%') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool UnescapedPath(std::string_view text, std::string &path) {
    path.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            path += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return !path.empty();
}

// The next word of line, up to a blank.
std::string_view NextWord(std::string_view &line) {
    const std::size_t blank = line.find(' ');
    const std::string_view word = line.substr(0, blank);
    line.remove_prefix(blank == std::string_view::npos ? line.size() : blank + 1);
    return word;
}

// A path the site may have written: a page below OUT. A manifest is a file
// anyone may have edited, and a path that leads out of OUT ("../", "/", a
// drive) or to a file no site makes must never be removed through it.
bool PathOfAPage(const std::string &path) {
    // The test of the ending comes first and also rules out an empty path, for which front() would
    // be undefined.
    if (!path.ends_with(".html") || path.front() == '/' ||
        path.find_first_of("\\:") != std::string::npos)
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part = std::string_view(path).substr(
            start, slash == std::string::npos ? slash : slash - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

} // namespace

bool SiteManifest::Parse(const std::vector<std::string> &lines) {
    // Cleared before the heading is looked at, so a refused file leaves an empty manifest, not the
    // entries from before.
    entries_.clear();
    if (lines.empty() || lines.front() != kHeading)
        return false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view rest = lines[i];
        ManifestEntry entry;
        const std::string_view content = NextWord(rest), inputs = NextWord(rest),
                               size = NextWord(rest);
        std::string path;
        const auto sizeEnd = size.data() + size.size();
        // The empty size needs its own test: from_chars would stop at once at sizeEnd and look
        // like a full read. A size of "12x" stops before the x, and the line is skipped. What is
        // left in rest is the path, blanks included.
        if (!ParseHash(content, entry.content) || !ParseHash(inputs, entry.inputs) ||
            size.empty() || std::from_chars(size.data(), sizeEnd, entry.size).ptr != sizeEnd ||
            !UnescapedPath(rest, path) || !PathOfAPage(path))
            continue;
        // Of two lines with the same path the later one wins.
        entries_[path] = entry;
    }
    return true;
}

std::vector<std::string> SiteManifest::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(entries_.size() + 1);
    lines.emplace_back(kHeading);
    for (const auto &[path, entry] : entries_)
        lines.push_back(HashText(entry.content) + " " + HashText(entry.inputs) + " " +
                        std::to_string(entry.size) + " " + EscapedPath(path));
    return lines;
}

const ManifestEntry *SiteManifest::Find(const std::string &path) const {
    const auto found = entries_.find(path);
    return found == entries_.end() ? nullptr : &found->second;
}

FileOnDisk LookAtFile(const std::string &path, const ManifestEntry *entry, bool read) {
    FileOnDisk disk;
    if (KindAt(path) != FileKind::Regular)
        return disk;
    disk.present = true;
    if (!entry)
        return disk;
    std::error_code ec;
    const auto size = std::filesystem::file_size(FileSystemPath(path), ec);
    if (ec || size != entry->size)
        return disk;
    if (!read) {
        disk.same = true;
        return disk;
    }
    try {
        TextLineReader reader(path);
        ContentHash hash;
        TextBlock block;
        std::uint64_t read = 0;
        while (reader.NextBlock(block, 256 * 1024)) {
            hash.Add(block.View());
            read += block.Size();
        }
        // The bytes read are counted as well, because the file may have changed since its size was
        // taken.
        disk.same = read == entry->size && hash.Value() == entry->content;
    } catch (const std::exception &) {
        disk.same = false; // unreadable: made again, and its write says what is wrong
    }
    return disk;
}

bool MustWrite(const ManifestEntry *entry, std::uint64_t inputs, const FileOnDisk &disk) {
    return !entry || entry->inputs != inputs || !disk.same;
}

bool ContentDiffers(const ManifestEntry *entry, std::uint64_t content, const FileOnDisk &disk) {
    return !entry || entry->content != content || !disk.same;
}

// same is only as strong as the look behind it: after LookAtFile without read it means an equal
// size, not equal bytes.
Leftover DecideLeftover(const FileOnDisk &disk) {
    if (!disk.present)
        return Leftover::Forget;
    return disk.same ? Leftover::Remove : Leftover::Leave;
}

} // namespace quillon
