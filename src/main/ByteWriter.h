// Writing a line into a scratch buffer through a plain pointer: the hot line
// routines make room for the worst case of a piece once, then write byte by
// byte without a size check per byte. The buffer is kept between lines and
// only ever grows, so a task of millions of lines allocates (and clears) it a
// handful of times.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace quillon {

class ByteWriter {
public:
    // Writes from the start of scratch, with room for `room` bytes.
    ByteWriter(std::string &scratch, std::size_t room) : buffer_(scratch) {
        if (buffer_.size() < room)
            buffer_.resize(room < 256 ? 256 : room);
        p_ = buffer_.data();
        limit_ = p_ + buffer_.size();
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
    std::size_t Offset() const { return static_cast<std::size_t>(p_ - buffer_.data()); }
    char *At(std::size_t offset) { return buffer_.data() + offset; }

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
    // What was written.
    std::string_view Written() const { return std::string_view(buffer_.data(), Offset()); }

private:
    void Grow(std::size_t n) {
        const std::size_t used = Offset();
        buffer_.resize(buffer_.size() * 2 > used + n ? buffer_.size() * 2 : used + n + 64);
        p_ = buffer_.data() + used;
        limit_ = buffer_.data() + buffer_.size();
    }

    std::string &buffer_;
    char *p_;
    char *limit_;
};

} // namespace quillon
