/*
 * Reads text as lines and writes it back through a temporary file. TextLineReader refills one
 * buffer and carries a line, or a CR LF pair, across its edges; CR, LF and CR LF each end a line,
 * and a NUL ends the text. AtomicTextWriter gathers the bytes in a file beside the target, and
 * only Commit moves them to the real name; without it, or after a failure, the temporary file is
 * removed.
 */
#include "platform/TextFile.h"

#include "platform/Errors.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
}

// A break at the very end adds no empty line: "a\r\nb\n" gives "a" and "b", while "\n\n" gives two
// empty lines.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    const auto nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

TextLineReader::TextLineReader(const std::string &path) : path_(path) {
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_)
        throw FileOpenError(path);
    struct stat st {};
    // fopen can open a folder for reading, so that case is turned away here. The destructor does
    // not run when a constructor throws, hence the close by hand.
    if (fstat(fileno(file_), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(file_);
        file_ = nullptr;
        throw FileOpenError(path);
    }
    owns_ = true;
    buffer_.resize(kBufferSize);
}

TextLineReader::TextLineReader(std::FILE *stream) : file_(stream), path_("-") {
    buffer_.resize(kBufferSize);
}

TextLineReader::~TextLineReader() {
    if (owns_ && file_)
        std::fclose(file_);
}

// Overwrites the buffer from its start, so it may be called only when pos_ has reached end_.
bool TextLineReader::Fill() {
    if (eof_)
        return false;
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    pos_ = 0;
    if (end_ == 0) {
        if (std::ferror(file_))
            throw FileOpenError(path_);
        eof_ = true;
        return false;
    }
    return true;
}

// Returns false only when nothing is left; a last line without a break is still returned.
bool TextLineReader::Next(std::string &line) {
    line.clear();
    bool any = false; // some character of this line, or its break, was seen
    for (;;) {
        if (pos_ == end_ && !Fill())
            return any;
        // The CR ended the previous line, perhaps as the last byte of the old buffer, so its LF is
        // dropped only now.
        if (skipLf_) {
            skipLf_ = false;
            if (buffer_[pos_] == '\n') {
                ++pos_;
                continue;
            }
        }
        const char *begin = buffer_.data() + pos_;
        const std::size_t avail = end_ - pos_;
        std::size_t n = 0;
        while (n < avail) {
            const char c = begin[n];
            if (c == '\r' || c == '\n' || c == '\0')
                break;
            ++n;
        }
        line.append(begin, n);
        pos_ += n;
        if (n > 0)
            any = true;
        if (pos_ == end_)
            continue;
        const char c = buffer_[pos_];
        if (c == '\0') {
            // The text ends here; what follows is not read.
            eof_ = true;
            // An empty buffer sends the next call to Fill, which returns false because eof_ is
            // set.
            pos_ = end_ = 0;
            return any;
        }
        ++pos_;
        skipLf_ = (c == '\r');
        return true;
    }
}

std::vector<std::string> ReadTextLines(const std::string &path) {
    TextLineReader reader(path);
    std::vector<std::string> lines;
    std::string line;
    while (reader.Next(line))
        lines.push_back(line);
    return lines;
}

AtomicTextWriter::AtomicTextWriter(const std::string &path) : path_(path) {
    // In the target's own folder the rename stays within one file system, where it replaces the
    // old file in a single step.
    std::string templ = path + ".~XXXXXX";
    int fd = mkstemp(templ.data());
    if (fd < 0)
        throw FileCreateError(path);
    tempPath_ = templ;
    // mkstemp creates the file private; give it the mode an ordinary new file
    // would get, or the mode of the file it replaces.
    struct stat st {};
    mode_t mode;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
    } else {
        // umask can be read only by setting it, so it is put back at once. A mask of 022 gives
        // mode 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    (void)fchmod(fd, mode);
    file_ = fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        Discard();
        throw FileCreateError(path);
    }
}

AtomicTextWriter::~AtomicTextWriter() {
    if (!committed_)
        Discard();
}

// May run repeatedly, since each step clears what it released.
void AtomicTextWriter::Discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

void AtomicTextWriter::Fail() {
    failed_ = true;
    Discard();
    throw FileCreateError(path_);
}

void AtomicTextWriter::Write(std::string_view bytes) {
    if (failed_ || !file_)
        Fail();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        Fail();
}

void AtomicTextWriter::AddLine(std::string_view line) {
    Write(line);
    Write("\r\n");
}

void AtomicTextWriter::Commit() {
    if (failed_ || !file_)
        Fail();
    // The bytes must be on disk before the rename, or a crash could leave the real name on
    // incomplete content.
    if (std::fflush(file_) != 0 || ::fsync(fileno(file_)) != 0)
        Fail();
    if (std::fclose(file_) != 0) {
        // fclose ends the stream even when it fails; clearing the pointer keeps Discard from
        // closing it again.
        file_ = nullptr;
        Fail();
    }
    file_ = nullptr;
    if (std::rename(tempPath_.c_str(), path_.c_str()) != 0)
        Fail();
    // The temporary name is gone after the rename, so nothing is left for Discard to unlink.
    tempPath_.clear();
    committed_ = true;
}

void WriteTextLines(const std::string &path, const std::vector<std::string> &lines) {
    AtomicTextWriter writer(path);
    for (const auto &line : lines)
        writer.AddLine(line);
    writer.Commit();
}

} // namespace quillon
