// Appending bytes to a std::string through a plain pointer: the hot line
// routines reserve room for a piece, write it byte by byte without a size
// check per byte, and give the string its true length at the end.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace quillon {

class ByteWriter {
public:
    // Appends to out, starting with room for about `guess` bytes.
    ByteWriter(std::string &out, std::size_t guess) : out_(out) {
        const std::size_t used = out_.size();
        out_.resize(used + guess);
        p_ = out_.data() + used;
        limit_ = out_.data() + out_.size();
    }
    ByteWriter(const ByteWriter &) = delete;
    ByteWriter &operator=(const ByteWriter &) = delete;

    // Room for at least n more bytes at Cursor().
    void Reserve(std::size_t n) {
        if (static_cast<std::size_t>(limit_ - p_) < n)
            Grow(n);
    }
    char *Cursor() { return p_; }
    void Advance(char *to) { p_ = to; }
    std::size_t Offset() const { return static_cast<std::size_t>(p_ - out_.data()); }
    char *At(std::size_t offset) { return out_.data() + offset; }

    void Put(char c) {
        Reserve(1);
        *p_++ = c;
    }
    void Put(std::string_view bytes) {
        Reserve(bytes.size());
        std::memcpy(p_, bytes.data(), bytes.size());
        p_ += bytes.size();
    }
    void PutBlanks(std::size_t n) {
        Reserve(n);
        std::memset(p_, ' ', n);
        p_ += n;
    }
    // Gives the string its length; the writer is not used afterwards.
    void Finish() { out_.resize(Offset()); }

private:
    void Grow(std::size_t n) {
        const std::size_t used = Offset();
        out_.resize(std::max(out_.size() * 2, used + n + 64));
        p_ = out_.data() + used;
        limit_ = out_.data() + out_.size();
    }

    std::string &out_;
    char *p_;
    char *limit_;
};

} // namespace quillon
