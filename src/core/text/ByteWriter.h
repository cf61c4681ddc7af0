// Writing a line into a buffer through a plain pointer: the hot line routines
// make room for the worst case of a piece once, then write byte by byte
// without a size check per byte. A buffer is kept between lines and only ever
// grows, so a task of millions of lines allocates it a handful of times.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace quillon {

// Bytes gathered in a buffer that only grows: the first `used` are written,
// the rest is room (allocated once, never cleared again).
struct ByteBuffer {
    std::string bytes;
    std::size_t used = 0;

    std::string_view View() const { return std::string_view(bytes.data(), used); }
    void Clear() { used = 0; }
};

// Takes what a line routine made of a long line, a piece at a time, so the
// routine's output never builds up whole.
class PieceSink {
  public:
    virtual ~PieceSink() = default;
    virtual void Put(std::string_view piece) = 0;
};

// How much of a long line a routine takes on at once, and how much output it
// lets gather before handing it on.
inline constexpr std::size_t kSliceBytes = 64 * 1024;

// Writes at the end of a ByteBuffer, with room for `room` bytes.
class ByteWriter {
  public:
    ByteWriter(ByteBuffer &buffer, std::size_t room) : buffer_(buffer) { Place(buffer.used, room); }
    ByteWriter(const ByteWriter &) = delete;
    ByteWriter &operator=(const ByteWriter &) = delete;

    // Room for at least n more bytes at Cursor(). Pointers into the buffer
    // taken before are no longer valid once this grows it.
    void Reserve(std::size_t n) {
        if (static_cast<std::size_t>(limit_ - p_) < n)
            Place(Offset(), n);
    }
    char *Cursor() { return p_; }
    void Advance(char *to) { p_ = to; }
    std::size_t Offset() const { return static_cast<std::size_t>(p_ - buffer_.bytes.data()); }
    char *At(std::size_t offset) { return buffer_.bytes.data() + offset; }
    // Takes the bytes from offset on back (they are handed on or dropped).
    void Rewind(std::size_t offset) { p_ = At(offset); }
    // Marks what was written as used.
    void Commit() { buffer_.used = Offset(); }

  private:
    // Room for n bytes from offset on; the buffer grows by at least half
    // when it grows, so a line that is written piece by piece costs linear
    // time.
    void Place(std::size_t offset, std::size_t n) {
        std::string &bytes = buffer_.bytes;
        if (bytes.size() - offset < n || bytes.size() < offset) {
            std::size_t size = bytes.size() + bytes.size() / 2;
            if (size < offset + n)
                size = offset + n;
            bytes.resize(size < 256 ? 256 : size);
        }
        p_ = bytes.data() + offset;
        limit_ = bytes.data() + bytes.size();
    }

    ByteBuffer &buffer_;
    char *p_;
    char *limit_;
};

} // namespace quillon
