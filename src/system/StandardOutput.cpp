#include "system/StandardOutputSide.h"
#include "system/System.h"

#include <memory>
#include <ostream>
#include <streambuf>

namespace quillon {

// Bytes gather in a buffer and reach standard output in large writes; the
// first error is kept, and from then on nothing more is written.
class StandardOutput::Buffer : public std::streambuf {
  public:
    Buffer() : data_(std::make_unique_for_overwrite<char[]>(kSize)) {
        setp(data_.get(), data_.get() + kSize);
    }
    int Error() const { return error_; }
    int Close() {
        if (closed_)
            return error_;
        Drain();
        closed_ = true;
        setp(nullptr, nullptr);
        const int closeError = output::Close();
        if (error_ == 0)
            error_ = closeError;
        return error_;
    }

  protected:
    int_type overflow(int_type c) override {
        if (!Drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }

  private:
    static constexpr std::size_t kSize = 1 << 16;

    // Writes what the buffer holds; false once a write has failed.
    bool Drain() {
        if (closed_ || error_ != 0)
            return false;
        const char *data = pbase();
        std::size_t size = static_cast<std::size_t>(pptr() - pbase());
        while (size > 0) {
            const std::size_t written = output::WriteSome(data, size, error_);
            if (written == 0) {
                setp(nullptr, nullptr); // no more bytes are taken
                return false;
            }
            data += written;
            size -= written;
        }
        setp(data_.get(), data_.get() + kSize);
        return true;
    }

    std::unique_ptr<char[]> data_;
    int error_ = 0;
    bool closed_ = false;
};

StandardOutput::StandardOutput()
    : buffer_(std::make_unique<Buffer>()), stream_(std::make_unique<std::ostream>(buffer_.get())) {
    output::Prepare();
}

StandardOutput::~StandardOutput() = default;

std::ostream &StandardOutput::Stream() {
    return *stream_;
}

int StandardOutput::Error() const {
    return buffer_->Error();
}

int StandardOutput::Close() {
    stream_->flush();
    return buffer_->Close();
}

} // namespace quillon
