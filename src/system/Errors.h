// Errors that reach the user through the standard error box. Each carries the
// exact text the user reads (the box adds the full stop).
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace quillon {

class QuillonError : public std::runtime_error {
  public:
    explicit QuillonError(const std::string &text, std::string reason = {})
        : std::runtime_error(text), reason_(std::move(reason)) {}
    // Why it failed, as the system said it ("No space left on device"), or
    // empty. The desktop's boxes show what() alone; the converter adds this.
    const std::string &reason() const { return reason_; }

  private:
    std::string reason_;
};

// what() followed by ": reason" when there is one.
inline std::string TextWithReason(const QuillonError &error) {
    std::string text = error.what();
    if (!error.reason().empty())
        text += ": " + error.reason();
    return text;
}

// A file that cannot be opened for reading.
class FileOpenError : public QuillonError {
  public:
    explicit FileOpenError(const std::string &path, std::string reason = {})
        : QuillonError("Cannot open file " + path, std::move(reason)), path_(path) {}
    const std::string &path() const { return path_; }

  private:
    std::string path_;
};

// A file that cannot be created or written. The earlier file, if any, is whole.
class FileCreateError : public QuillonError {
  public:
    explicit FileCreateError(const std::string &path, std::string reason = {})
        : QuillonError("Cannot create file " + path, std::move(reason)), path_(path) {}
    const std::string &path() const { return path_; }

  private:
    std::string path_;
};

// A text that should have been an integer.
class NotAnIntegerError : public QuillonError {
  public:
    explicit NotAnIntegerError(const std::string &text)
        : QuillonError("'" + text + "' is not a valid integer value") {}
};

} // namespace quillon
