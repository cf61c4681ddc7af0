#include "core/text/TextFile.h"

#include "core/text/Spares.h"

#include "system/Errors.h"
#include "system/System.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace quillon {

namespace {
// Large enough that reading and writing cost a system call per few thousand
// lines, small enough that the converter's memory stays a few megabytes.
constexpr std::size_t kBufferSize = 1 << 18;
} // namespace

void LineSink::AddBlock(std::string_view lines) {
    while (!lines.empty()) {
        const std::size_t end = lines.find("\r\n");
        if (end == std::string_view::npos) {
            AddLine(lines);
            return;
        }
        AddLine(lines.substr(0, end));
        lines.remove_prefix(end + 2);
    }
}

void LineSink::AddPart(std::string_view bytes) {
    partial_ += bytes;
    if (partial_.ends_with("\r\n")) {
        AddBlock(partial_);
        partial_.clear();
    }
}

TextBlock::~TextBlock() {
    std::free(data_);
}

void TextBlock::Reserve(std::size_t size) {
    if (size <= capacity_)
        return;
    // Half as much again: a line read a slice at a time costs linear time,
    // and realloc moves the pages of a large block without copying them.
    const std::size_t capacity = std::max(size, capacity_ + capacity_ / 2);
    void *data = std::realloc(data_, capacity);
    if (!data)
        throw std::bad_alloc();
    data_ = static_cast<char *>(data);
    capacity_ = capacity;
}

void TextBlock::Release(std::size_t keep) {
    size_ = 0;
    if (capacity_ <= keep)
        return;
    if (void *data = std::realloc(data_, keep)) {
        data_ = static_cast<char *>(data);
        capacity_ = keep;
    }
}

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

namespace {

// The buffers of readers and of writers that are done, kept for the next:
// a site reads and writes a thousand tasks, and a buffer this large would
// otherwise be mapped, faulted in and unmapped for each.
using BufferSpares = Spares<std::unique_ptr<char[]>, 8>;
BufferSpares &ReadBuffers() {
    static BufferSpares spares;
    return spares;
}
BufferSpares &WriteBuffers() {
    static BufferSpares spares;
    return spares;
}

std::unique_ptr<char[]> NewBuffer() {
    return std::make_unique_for_overwrite<char[]>(kBufferSize);
}

std::unique_ptr<char[]> ReadBuffer() {
    return ReadBuffers().TakeOr(NewBuffer);
}

} // namespace

TextLineReader::TextLineReader(const std::string &path) : path_(path) {
    std::string reason;
    file_ = OpenForReading(path, reason);
    if (!file_)
        throw FileOpenError(path, reason);
    owns_ = true;
    buffer_ = ReadBuffer();
}

TextLineReader::TextLineReader(std::FILE *stream) : file_(stream), path_("-") {
    buffer_ = ReadBuffer();
}

TextLineReader::TextLineReader(std::string_view bytes, std::string name)
    : path_(std::move(name)), held_(bytes) {
    buffer_ = ReadBuffer();
}

std::size_t TextLineReader::ReadSome(char *to, std::size_t want) {
    if (!file_) {
        const std::size_t n = std::min(want, held_.size());
        std::memcpy(to, held_.data(), n);
        held_.remove_prefix(n);
        return n;
    }
    const std::size_t got = std::fread(to, 1, want, file_);
    if (got == 0 && std::ferror(file_))
        throw FileOpenError(path_, std::strerror(errno));
    return got;
}

std::string ReadAllBytes(std::FILE *stream, const std::string &name) {
    std::string bytes;
    std::size_t used = 0;
    for (;;) {
        bytes.resize(std::max<std::size_t>(used * 2, 64 * 1024));
        const std::size_t got = std::fread(bytes.data() + used, 1, bytes.size() - used, stream);
        used += got;
        if (got == 0) {
            if (std::ferror(stream))
                throw FileOpenError(name, std::strerror(errno));
            break;
        }
    }
    bytes.resize(used);
    return bytes;
}

std::string ReadTextBytes(const std::string &path, std::optional<std::uint64_t> *nulOffset) {
    std::string reason;
    std::FILE *file = OpenForReading(path, reason);
    if (!file)
        throw FileOpenError(path, reason);
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> closer(file, &std::fclose);
    // A regular file is read in one go into a buffer of its size; a file of
    // no known size (a FIFO, say) grows its buffer as it is read.
    std::string bytes;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        size = std::ftell(file);
        std::rewind(file);
    }
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
        if (got < bytes.size() && std::ferror(file))
            throw FileOpenError(path, std::strerror(errno));
        // The file may have grown since its size was taken.
        if (got == bytes.size())
            bytes += ReadAllBytes(file, path);
        else
            bytes.resize(got);
    } else {
        bytes = ReadAllBytes(file, path);
    }
    std::optional<std::uint64_t> nul;
    if (const void *at = std::memchr(bytes.data(), '\0', bytes.size())) {
        nul = static_cast<std::uint64_t>(static_cast<const char *>(at) - bytes.data());
        bytes.resize(static_cast<std::size_t>(*nul));
    }
    if (nulOffset)
        *nulOffset = nul;
    return bytes;
}

TextLineReader::~TextLineReader() {
    if (owns_ && file_)
        std::fclose(file_);
    ReadBuffers().Give(std::move(buffer_));
}

namespace {
// The position of the next c at or after pos, or end when there is none.
std::size_t FindFrom(const char *buffer, std::size_t pos, std::size_t end, char c) {
    const void *found = std::memchr(buffer + pos, c, end - pos);
    return found ? static_cast<std::size_t>(static_cast<const char *>(found) - buffer) : end;
}
} // namespace

bool TextLineReader::Fill() {
    if (eof_)
        return false;
    consumed_ += end_;
    end_ = ReadSome(buffer_.get(), kBufferSize);
    pos_ = 0;
    if (end_ == 0) {
        eof_ = true;
        return false;
    }
    const void *nul = std::memchr(buffer_.get(), '\0', end_);
    nul_ = nul ? static_cast<std::size_t>(static_cast<const char *>(nul) - buffer_.get()) : end_;
    nextCr_ = FindFrom(buffer_.get(), 0, end_, '\r');
    nextLf_ = FindFrom(buffer_.get(), 0, end_, '\n');
    return true;
}

bool TextLineReader::Next(std::string_view &line) {
    carry_.clear();
    bool any = false; // some character of this line, or its break, was seen
    for (;;) {
        if (pos_ == end_ && !Fill()) {
            line = carry_;
            return any;
        }
        if (skipLf_) {
            skipLf_ = false;
            if (buffer_[pos_] == '\n') {
                ++pos_;
                continue;
            }
        }
        if (nextCr_ < pos_)
            nextCr_ = FindFrom(buffer_.get(), pos_, end_, '\r');
        if (nextLf_ < pos_)
            nextLf_ = FindFrom(buffer_.get(), pos_, end_, '\n');
        const std::size_t stop = std::min({nextCr_, nextLf_, nul_});
        const char *begin = buffer_.get() + pos_;
        const std::size_t n = stop - pos_;
        if (n > 0)
            any = true;
        if (stop == end_) {
            carry_.append(begin, n);
            pos_ = end_;
            continue;
        }
        std::string_view piece(begin, n);
        if (!carry_.empty()) {
            carry_.append(begin, n);
            piece = carry_;
        }
        const char c = buffer_[stop];
        line = piece;
        if (c == '\0') {
            // The text ends here; what follows is not read. The buffer is
            // not filled again, so the line stays where it is.
            nulOffset_ = consumed_ + stop;
            eof_ = true;
            pos_ = end_ = 0;
            return any;
        }
        pos_ = stop + 1;
        skipLf_ = (c == '\r');
        return true;
    }
}

namespace {
// Where block s[0, n) may end, searching from `from` on: after its last line
// break, unless that is a CR with nothing after it (an LF may follow). 0: no
// such place.
std::size_t BlockEnd(const char *s, std::size_t from, std::size_t n) {
    bool crAtEnd = false; // the last byte is a CR, passed over
    for (std::size_t i = n; i > from;) {
        --i;
        if (s[i] != '\n' && s[i] != '\r')
            continue;
        if (s[i] == '\n' || i + 1 < n || crAtEnd)
            return i + 1;
        crAtEnd = true;
    }
    return 0;
}
} // namespace

bool TextLineReader::NextBlock(TextBlock &block, std::size_t want) {
    block.size_ = 0;
    if (eof_ && blockCarry_.empty())
        return false;
    block.Reserve(blockCarry_.size() + want);
    std::memcpy(block.data_, blockCarry_.data(), blockCarry_.size());
    block.size_ = blockCarry_.size();
    blockCarry_.clear();
    std::size_t searched = 0; // no place to cut before this
    for (;;) {
        if (block.size_ >= want || eof_) {
            const std::size_t end =
                eof_ ? block.size_ : BlockEnd(block.data_, searched, block.size_);
            if (end > 0) {
                blockCarry_.assign(block.data_ + end, block.size_ - end);
                block.size_ = end;
                return true;
            }
            if (eof_)
                return false;
            // A CR at the end may still be a place to cut.
            searched = block.size_ - 1;
        }
        block.Reserve(block.size_ + want);
        char *const to = block.data_ + block.size_;
        const std::size_t got = ReadSome(to, want);
        if (got == 0) {
            eof_ = true;
            continue;
        }
        if (const void *nul = std::memchr(to, '\0', got)) {
            // The text ends here; what follows is not read.
            const auto at = static_cast<std::size_t>(static_cast<const char *>(nul) - to);
            nulOffset_ = consumed_ + at;
            block.size_ += at;
            eof_ = true;
            continue;
        }
        consumed_ += got;
        block.size_ += got;
    }
}

bool TextLineReader::Next(std::string &line) {
    std::string_view view;
    const bool more = Next(view);
    line.assign(view);
    return more;
}

std::vector<std::string> ReadTextLines(const std::string &path,
                                       std::optional<std::uint64_t> *nulOffset) {
    TextLineReader reader(path);
    std::vector<std::string> lines;
    std::string line;
    while (reader.Next(line))
        lines.push_back(line);
    if (nulOffset)
        *nulOffset = reader.NulOffset();
    return lines;
}

AtomicTextWriter::AtomicTextWriter(const std::string &path, bool sync)
    : path_(path), target_(std::make_unique<FileTarget>(path, sync)),
      buffer_(WriteBuffers().TakeOr(NewBuffer)) {}

// The target discards its temporary file unless committed.
AtomicTextWriter::~AtomicTextWriter() {
    WriteBuffers().Give(std::move(buffer_));
}

void AtomicTextWriter::CheckOpen() {
    if (!target_)
        throw FileCreateError(path_, failure_.empty() ? "already written" : failure_);
}

void AtomicTextWriter::WriteOut(const char *data, std::size_t size) {
    CheckOpen();
    try {
        target_->Write(data, size);
    } catch (const FileCreateError &error) {
        failure_ = error.reason();
        target_.reset();
        throw;
    }
}

void AtomicTextWriter::Flush() {
    const std::size_t used = used_;
    used_ = 0;
    WriteOut(buffer_.get(), used);
}

void AtomicTextWriter::Write(std::string_view bytes) {
    CheckOpen();
    // A large block goes out as it is, with no copy into the buffer.
    if (bytes.size() >= kBufferSize / 8 || bytes.size() > kBufferSize - used_) {
        if (used_ > 0)
            Flush();
        if (bytes.size() >= kBufferSize / 8) {
            WriteOut(bytes.data(), bytes.size());
            return;
        }
    }
    std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void AtomicTextWriter::AddLine(std::string_view line) {
    CheckOpen();
    if (line.size() + 2 <= kBufferSize - used_) {
        char *out = buffer_.get() + used_;
        std::memcpy(out, line.data(), line.size());
        out[line.size()] = '\r';
        out[line.size() + 1] = '\n';
        used_ += line.size() + 2;
        return;
    }
    Write(line);
    Write("\r\n");
}

void AtomicTextWriter::Commit() {
    Flush();
    try {
        target_->Commit();
    } catch (const FileCreateError &error) {
        failure_ = error.reason();
        target_.reset();
        throw;
    }
    target_.reset();
}

void WriteTextLines(const std::string &path, const std::vector<std::string> &lines) {
    AtomicTextWriter writer(path);
    for (const auto &line : lines)
        writer.AddLine(line);
    writer.Commit();
}

} // namespace quillon
