#include "platform/System.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <ostream>
#include <streambuf>
#include <unistd.h>

namespace quillon {

void OccupyClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is fd itself, since those below it are
        // open by now.
        const int opened = ::open("/dev/null", O_RDONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

// Bytes gather in a buffer and reach descriptor 1 in large writes; the first
// error is kept, and from then on nothing more is written.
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
        if (::close(STDOUT_FILENO) != 0 && error_ == 0 && errno != EINTR)
            error_ = errno;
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
            const ssize_t written = ::write(STDOUT_FILENO, data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                error_ = written < 0 ? errno : EIO;
                setp(nullptr, nullptr); // no more bytes are taken
                return false;
            }
            data += written;
            size -= static_cast<std::size_t>(written);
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
    std::signal(SIGPIPE, SIG_IGN);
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

void EndByBrokenPipe() {
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
    std::raise(SIGPIPE);
    std::_Exit(128 + SIGPIPE); // only if the signal could not end the program
}

} // namespace quillon
