// Messages on a console as text: the program's UTF-8 would show as the
// console's code page reads those bytes ("╨╖╨░" for "за"), so a console is
// written in UTF-16. Pipes and files keep the bytes.
#include "system/windows/Console.h"
#include "system/System.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <streambuf>

namespace quillon {

namespace windows {

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

namespace {
// The length of data's end that is the beginning of a UTF-8 sequence still
// waiting for its other bytes; 0 when it ends whole.
std::size_t CutTail(const std::string &data) {
    const std::size_t size = data.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto c = static_cast<unsigned char>(data[size - back]);
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte: look further back
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}
} // namespace

bool WriteConsoleText(HANDLE handle, std::string &pending, const char *data, std::size_t size,
                      bool flush, DWORD &error) {
    pending.append(data, size);
    const std::size_t tail = flush ? 0 : CutTail(pending);
    const std::wstring wide = Wide(std::string_view(pending).substr(0, pending.size() - tail));
    pending.erase(0, pending.size() - tail);
    std::size_t done = 0;
    while (done < wide.size()) {
        // Some consoles take no more than about 32 KiB at once.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
        DWORD written = 0;
        if (!::WriteConsoleW(handle, wide.data() + done, chunk, &written, nullptr) ||
            written == 0) {
            error = ::GetLastError();
            return false;
        }
        done += written;
    }
    return true;
}

} // namespace windows

namespace {

// std::cerr's buffer while standard error is a console: what gathers is
// written as text at every flush (std::cerr flushes after each message).
class ConsoleBuffer : public std::streambuf {
  public:
    explicit ConsoleBuffer(HANDLE handle) : handle_(handle) { setp(data_, data_ + sizeof data_); }

  protected:
    int_type overflow(int_type c) override {
        if (!Drain(false))
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain(false) ? 0 : -1; }

  private:
    bool Drain(bool flush) {
        DWORD error = 0;
        const bool written = windows::WriteConsoleText(
            handle_, pending_, pbase(), static_cast<std::size_t>(pptr() - pbase()), flush, error);
        setp(data_, data_ + sizeof data_);
        return written;
    }

    HANDLE handle_;
    std::string pending_;
    char data_[4096];
};

} // namespace

void MessagesToConsoleAsText() {
    const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
    if (!windows::IsConsole(handle))
        return;
    // Never destroyed: std::cerr is flushed after every static object is gone.
    std::cerr.rdbuf(new ConsoleBuffer(handle));
}

} // namespace quillon
