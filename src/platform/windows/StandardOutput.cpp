// Standard output on Windows: the handle written with WriteFile, so the bytes
// pass as they are (no LF becomes CR LF) and every write is checked.
#include "platform/System.h"
#include "platform/windows/Windows.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <memory>
#include <ostream>
#include <streambuf>

namespace quillon {

// A handle Windows does not reuse for another file, so a program started
// without standard output cannot write a file there by mistake: its writes
// fail with EBADF. Nothing to occupy.
void OccupyClosedStandardDescriptors() {}

class StandardOutput::Buffer : public std::streambuf {
  public:
    Buffer() : data_(std::make_unique_for_overwrite<char[]>(kSize)) {
        setp(data_.get(), data_.get() + kSize);
        handle_ = ::GetStdHandle(STD_OUTPUT_HANDLE);
    }
    int Error() const { return error_; }
    int Close() {
        if (closed_)
            return error_;
        Drain();
        closed_ = true;
        setp(nullptr, nullptr);
        if (Usable() && !::CloseHandle(handle_) && error_ == 0)
            error_ = ErrnoFor(::GetLastError());
        handle_ = nullptr;
        ::SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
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

    static int ErrnoFor(DWORD error) {
        const int number = windows::ErrnoOf(error);
        return number != 0 ? number : EIO;
    }
    bool Usable() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

    bool Drain() {
        if (closed_ || error_ != 0)
            return false;
        const char *data = pbase();
        std::size_t size = static_cast<std::size_t>(pptr() - pbase());
        while (size > 0) {
            DWORD written = 0;
            if (!Usable()) {
                error_ = EBADF;
            } else if (!::WriteFile(handle_, data, static_cast<DWORD>(size), &written, nullptr)) {
                error_ = ErrnoFor(::GetLastError());
            } else if (written == 0) {
                error_ = EIO;
            }
            if (error_ != 0) {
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
    HANDLE handle_ = nullptr;
    int error_ = 0;
    bool closed_ = false;
};

StandardOutput::StandardOutput()
    : buffer_(std::make_unique<Buffer>()), stream_(std::make_unique<std::ostream>(buffer_.get())) {
    // Anything that still writes through the C library's stdout writes bytes.
    ::_setmode(::_fileno(stdout), _O_BINARY);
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

// Windows has no SIGPIPE: the program ends quietly with the status a POSIX
// shell shows for it (128 + 13), so scripts read both builds alike.
void EndByBrokenPipe() {
    std::_Exit(128 + 13);
}

} // namespace quillon
