// The one reader and the one writer of text files.
//
// Reading: CR, LF or CR LF end a line; a NUL byte ends the text; a line break at
// the very end adds no empty line. Bytes are passed through unchanged.
// Writing: CR LF after every line. A regular file (also one named through
// symbolic links) gets the new content only when everything was written, so a
// failed or interrupted save leaves the earlier file whole; a device, FIFO or
// socket is written as it is (see FileTarget in System.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class FileTarget;

// Something that takes lines one by one: a page being built, a file being
// written, the window's text being collected.
class LineSink {
  public:
    virtual ~LineSink() = default;
    virtual void AddLine(std::string_view line) = 0;
    // Whole lines at once, each followed by CR LF (and holding no other CR
    // or LF); the same as adding them one by one.
    virtual void AddBlock(std::string_view lines);
    // What AddBlock takes, in parts cut anywhere: a long line's output on its
    // way, never held whole. The parts joined are whole lines, each followed
    // by CR LF. This one gathers them until a line is complete.
    virtual void AddPart(std::string_view bytes);

  private:
    std::string partial_; // parts not yet ending a line
};

// Where a result goes (a file, standard output, the window), opened only once
// there is one to write.
class OutputTarget {
  public:
    virtual ~OutputTarget() = default;
    // The sink of the lines; called once, before the first line.
    virtual LineSink &Open() = 0;
    // After the last line: the result takes its place.
    virtual void Finish() = 0;
};

// A block of whole task lines, read straight into memory that grows where it
// stands (realloc), so a line of any length is held once.
class TextBlock {
  public:
    TextBlock() = default;
    ~TextBlock();
    TextBlock(const TextBlock &) = delete;
    TextBlock &operator=(const TextBlock &) = delete;

    std::string_view View() const { return std::string_view(data_, size_); }
    std::size_t Size() const { return size_; }
    // Empties the block and gives back its memory beyond `keep` bytes, once
    // a long line has passed.
    void Release(std::size_t keep);

  private:
    friend class TextLineReader;
    void Reserve(std::size_t size);

    char *data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

class VectorLineSink : public LineSink {
  public:
    explicit VectorLineSink(std::vector<std::string> &lines) : lines_(lines) {}
    void AddLine(std::string_view line) override { lines_.emplace_back(line); }

  private:
    std::vector<std::string> &lines_;
};

// Splits text held in memory by the reading rules.
std::vector<std::string> SplitLines(std::string_view text);

// Streams the lines of an open file, a buffer at a time, so a task of millions
// of lines is read with bounded memory.
class TextLineReader {
  public:
    // Opens path; throws FileOpenError when it cannot be opened.
    explicit TextLineReader(const std::string &path);
    // Reads from a stream the caller owns (standard input, say).
    explicit TextLineReader(std::FILE *stream);
    // Reads bytes held in memory, which must outlive the reader; name is
    // what its errors would call it.
    TextLineReader(std::string_view bytes, std::string name);
    ~TextLineReader();
    TextLineReader(const TextLineReader &) = delete;
    TextLineReader &operator=(const TextLineReader &) = delete;

    // The next line into line; false at the end of the text. Throws
    // FileOpenError when the file cannot be read.
    bool Next(std::string &line);
    // The same without a copy: line stays valid until the next call.
    bool Next(std::string_view &line);

    // The next whole lines as they stand in the file, their line breaks
    // included, into block (replacing what it held): `want` bytes or a few
    // more, cut after a line break and never between the CR and LF of a
    // pair, or one whole line when that is longer. Only the last block may
    // end without a line break. False when there was nothing more. A reader
    // is read by lines or by blocks, not both.
    bool NextBlock(TextBlock &block, std::size_t want);

    // Where the NUL byte that ended the text stands in the file, counted
    // from 0; empty while none has been met. Known once Next has returned
    // false, or has returned the line the NUL cut.
    std::optional<std::uint64_t> NulOffset() const { return nulOffset_; }

  private:
    bool Fill();
    // Up to want bytes of the file, or of the bytes held; 0 at the end.
    std::size_t ReadSome(char *to, std::size_t want);

    std::FILE *file_ = nullptr;
    bool owns_ = false;
    std::string path_;
    std::unique_ptr<char[]> buffer_; // not zeroed: only what was read is looked at
    std::string carry_;              // a line that runs over the end of the buffer
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    // Where in the buffer the next CR, LF and NUL stand (end_ when nowhere);
    // each is looked for again only once the reading has passed it, so every
    // byte is searched once per kind.
    std::size_t nextCr_ = 0;
    std::size_t nextLf_ = 0;
    std::size_t nul_ = 0;
    bool eof_ = false;
    bool skipLf_ = false;
    std::uint64_t consumed_ = 0; // bytes of the file before the buffer
    std::optional<std::uint64_t> nulOffset_;
    std::string blockCarry_; // read past the end of the last block
    std::string_view held_;  // the bytes not yet read, when reading memory
};

// Every byte of reader's file or stream, up to its end (a NUL byte
// included): for a task that has to be read twice but can be read once
// only, as standard input. Throws FileOpenError.
std::string ReadAllBytes(std::FILE *stream, const std::string &name);

// Every byte of a text file up to the NUL byte that ends its text, if one
// does, held once: for a caller that splits the lines itself. When nulOffset
// is given, it receives where that NUL stands. Throws FileOpenError.
std::string ReadTextBytes(const std::string &path,
                          std::optional<std::uint64_t> *nulOffset = nullptr);

// Reads a whole text file as lines. Throws FileOpenError. When nulOffset is
// given, it receives where a NUL byte cut the text, if one did.
std::vector<std::string> ReadTextLines(const std::string &path,
                                       std::optional<std::uint64_t> *nulOffset = nullptr);

// Writes lines to path with CR LF after each, atomically where path is a
// regular file. Throws FileCreateError with the system's reason; the earlier
// file is then unchanged (but see FileTarget for a copy that fails part-way).
class AtomicTextWriter : public LineSink {
  public:
    // Opens path the way DecideWrite chooses; throws FileCreateError. With
    // sync, Commit waits until the bytes are on the disk before it puts them
    // in place, so even a power cut leaves the earlier file or the whole new
    // one; without, a crash of the program still does, and the kernel writes
    // the bytes out in its own time.
    explicit AtomicTextWriter(const std::string &path, bool sync = true);
    ~AtomicTextWriter() override; // discards the temporary file unless committed
    AtomicTextWriter(const AtomicTextWriter &) = delete;
    AtomicTextWriter &operator=(const AtomicTextWriter &) = delete;

    void AddLine(std::string_view line) override;
    void AddBlock(std::string_view lines) override { Write(lines); }
    void AddPart(std::string_view bytes) override { Write(bytes); }
    // Raw bytes, no line end added.
    void Write(std::string_view bytes);
    // Flushes, syncs and puts the bytes in place. Throws FileCreateError.
    void Commit();

  private:
    void CheckOpen();
    void Flush();
    void WriteOut(const char *data, std::size_t size);

    std::string path_;
    std::unique_ptr<FileTarget> target_; // null once committed or failed
    std::string failure_;                // the reason of the first failure
    // Lines gather here and reach the file in large writes.
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

void WriteTextLines(const std::string &path, const std::vector<std::string> &lines);

} // namespace quillon
