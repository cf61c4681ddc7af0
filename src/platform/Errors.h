// Errors that reach the user through the standard error box. Each carries the
// exact text the user reads (the box adds the full stop).
#pragma once

#include <stdexcept>
#include <string>

namespace quillon {

class QuillonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that cannot be opened for reading.
class FileOpenError : public QuillonError {
public:
    explicit FileOpenError(const std::string &path)
        : QuillonError("Cannot open file " + path), path_(path) {}
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

// A file that cannot be created or written. The earlier file, if any, is whole.
class FileCreateError : public QuillonError {
public:
    explicit FileCreateError(const std::string &path)
        : QuillonError("Cannot create file " + path), path_(path) {}
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

// A text that should have been an integer.
class ConvertError : public QuillonError {
public:
    explicit ConvertError(const std::string &text)
        : QuillonError("'" + text + "' is not a valid integer value") {}
};

} // namespace quillon
