#include "core/text/ChunkedLines.h"

#include "core/text/ByteRuns.h"
#include "core/text/Spares.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace quillon {

namespace {

// A chunk is read this many bytes at a time and ends at the first line break
// after them: small enough that a chunk and its output stay in the core's own
// cache while it is turned and written (64 KB cost a tenth more CPU with two
// threads), large enough that the hand-offs cost next to nothing.
constexpr std::size_t kChunkBytes = 32 * 1024;
// A chunk larger than this holds a long line: it is turned straight into the
// sink, and its memory is given back afterwards.
constexpr std::size_t kLongChunk = 256 * 1024;

// A chunk's output is made room for at once: this many bytes for each byte
// of its lines, and some more. A listing with numbered, anchored lines is
// about four times its task; a line that needs more grows the buffer.
constexpr std::size_t kOutputPerByte = 5;
constexpr std::size_t kOutputSlack = 4096;

// Hands a long line's pieces to the sink as they are made.
class PartSink : public PieceSink {
  public:
    explicit PartSink(LineSink &sink) : sink_(sink) {}
    void Put(std::string_view piece) override { sink_.AddPart(piece); }

  private:
    LineSink &sink_;
};

struct Chunk {
    enum class State { Free, Busy, Done };
    TextBlock in;   // whole task lines, as they stand in the file
    ByteBuffer out; // the turned lines, each followed by CR LF
    std::size_t number = 0;
    std::size_t firstLine = 0; // the task's number of its first line, when counted
    State state = State::Free;
};

// The chunks of runs that are done, kept for the next: a site turns a
// thousand tasks of one chunk each, and a chunk's buffers (a few hundred KB)
// would otherwise be mapped, zeroed and unmapped for every one. A few are
// kept, and none that a long line made large.
using ChunkSpares = Spares<std::unique_ptr<Chunk>, 8>;
ChunkSpares &SpareChunks() {
    static ChunkSpares spares;
    return spares;
}
constexpr std::size_t kKeptOutput = 1024 * 1024;

std::vector<std::unique_ptr<Chunk>> TakeChunks(std::size_t count) {
    std::vector<std::unique_ptr<Chunk>> chunks;
    chunks.reserve(count);
    while (chunks.size() < count)
        chunks.push_back(SpareChunks().TakeOr([] { return std::make_unique<Chunk>(); }));
    return chunks;
}

void KeepChunks(std::vector<std::unique_ptr<Chunk>> &chunks) {
    for (auto &chunk : chunks) {
        if (chunk->out.bytes.size() > kKeptOutput)
            continue;
        chunk->in.Release(2 * kChunkBytes);
        chunk->out.Clear();
        chunk->state = Chunk::State::Free;
        SpareChunks().Give(std::move(chunk));
    }
}

// The run shared by the threads: chunk n lives in slot n modulo the number
// of slots. One thread at a time reads, and one at a time writes.
class Run {
  public:
    Run(TextLineReader &reader, const LineTurn &turn, LineSink &sink, unsigned threads)
        : reader_(reader), turn_(turn), sink_(sink), chunks_(TakeChunks(threads + 1)),
          countLines_(turn.NeedsLineNumbers()) {}
    ~Run() { KeepChunks(chunks_); }
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    // What each thread does until every chunk is out or the run fails.
    void Work() {
        LineScratch scratch;
        std::unique_lock lock(mutex_);
        try {
            for (;;) {
                if (failure_)
                    return;
                if (WriteDone(lock))
                    continue;
                if (end_ && written_ == read_)
                    return;
                // A new chunk is read only while no long line waits, so at
                // most two are held at once.
                Chunk &next = Slot(read_);
                if (!reading_ && !end_ && next.state == Chunk::State::Free && longs_ == 0) {
                    ReadAndTurn(lock, next, scratch);
                    continue;
                }
                changed_.wait(lock);
            }
        } catch (...) {
            if (!lock.owns_lock())
                lock.lock();
            if (!failure_)
                failure_ = std::current_exception();
            changed_.notify_all();
        }
    }

    void ThrowIfFailed() const {
        if (failure_)
            std::rethrow_exception(failure_);
    }

  private:
    Chunk &Slot(std::size_t number) { return *chunks_[number % chunks_.size()]; }

    // Writes the next chunk when it is done and nobody else writes.
    bool WriteDone(std::unique_lock<std::mutex> &lock) {
        Chunk &chunk = Slot(written_);
        if (writing_ || written_ == read_ || chunk.state != Chunk::State::Done ||
            chunk.number != written_)
            return false;
        writing_ = true;
        lock.unlock();
        sink_.AddBlock(chunk.out.View());
        lock.lock();
        Finished(chunk);
        return true;
    }

    void Finished(Chunk &chunk) {
        writing_ = false;
        chunk.state = Chunk::State::Free;
        ++written_;
        changed_.notify_all();
    }

    void ReadAndTurn(std::unique_lock<std::mutex> &lock, Chunk &chunk, LineScratch &scratch) {
        reading_ = true;
        chunk.state = Chunk::State::Busy;
        chunk.number = read_;
        lock.unlock();
        bool any = false;
        try {
            any = reader_.NextBlock(chunk.in, kChunkBytes);
        } catch (...) {
            lock.lock();
            reading_ = false;
            chunk.state = Chunk::State::Free;
            throw;
        }
        const bool isLong = any && chunk.in.Size() > kLongChunk;
        if (any && countLines_) {
            // Still the only reader: the chunks are numbered in file order.
            chunk.firstLine = linesRead_ + 1;
            linesRead_ += runs::CountLines(chunk.in.View());
        }
        lock.lock();
        reading_ = false;
        if (!any) {
            end_ = true;
            chunk.state = Chunk::State::Free;
            changed_.notify_all();
            return;
        }
        ++read_;
        if (isLong)
            ++longs_;
        changed_.notify_all();
        if (isLong) {
            TurnLong(lock, chunk, scratch);
            return;
        }
        lock.unlock();
        chunk.out.Clear();
        // Room for the whole chunk's output at once: a turned line is a few
        // times its task line, and a buffer that grew line by line would be
        // copied each time it did (a task of one chunk makes a new run).
        if (const std::size_t room = kOutputPerByte * chunk.in.Size() + kOutputSlack;
            chunk.out.bytes.size() < room)
            chunk.out.bytes.resize(room);
        scratch.lineNumber = chunk.firstLine;
        runs::ForEachLine(chunk.in.View(), [&](std::string_view line) {
            turn_.Into(scratch, line, chunk.out);
            ++scratch.lineNumber;
            ByteWriter w(chunk.out, 2);
            char *p = w.Cursor();
            p[0] = '\r';
            p[1] = '\n';
            w.Advance(p + 2);
            w.Commit();
        });
        lock.lock();
        chunk.state = Chunk::State::Done;
        changed_.notify_all();
    }

    // A long line goes straight to the sink once every chunk before it is
    // out; meanwhile this thread writes those that are done.
    void TurnLong(std::unique_lock<std::mutex> &lock, Chunk &chunk, LineScratch &scratch) {
        while (written_ != chunk.number || writing_) {
            if (failure_)
                return;
            if (!WriteDone(lock))
                changed_.wait(lock);
        }
        writing_ = true;
        lock.unlock();
        PartSink parts(sink_);
        scratch.lineNumber = chunk.firstLine;
        runs::ForEachLine(chunk.in.View(), [&](std::string_view line) {
            turn_.To(scratch, line, parts);
            ++scratch.lineNumber;
            sink_.AddPart("\r\n");
        });
        // The line's memory goes back; scratch keeps only a few slices.
        chunk.in.Release(2 * kChunkBytes);
        lock.lock();
        --longs_;
        Finished(chunk);
    }

    TextLineReader &reader_;
    const LineTurn &turn_;
    LineSink &sink_;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::mutex mutex_;
    std::condition_variable changed_; // a chunk was read, done or written, or the run failed
    std::size_t read_ = 0;            // chunks read
    std::size_t written_ = 0;         // chunks written
    std::size_t longs_ = 0;           // long lines read and not yet written
    const bool countLines_;           // the turn reads each line's number
    std::size_t linesRead_ = 0;       // lines in the chunks read, when counted
    bool reading_ = false;
    bool writing_ = false;
    bool end_ = false;
    std::exception_ptr failure_;
};

} // namespace

void TurnLines(TextLineReader &reader, const LineTurn &turn, LineSink &sink, unsigned threads) {
    if (threads == 0)
        threads = 1;
    Run run(reader, turn, sink, threads);
    {
        std::vector<std::jthread> others;
        others.reserve(threads - 1);
        try {
            for (unsigned i = 1; i < threads; ++i)
                others.emplace_back([&run] { run.Work(); });
        } catch (const std::system_error &) {
            // No more threads to be had (a process limit): the run goes on
            // with those that started, or on this thread alone. Any number
            // of threads writes the same chunks in the same order.
        }
        run.Work();
    } // the others are joined here
    run.ThrowIfFailed();
}

} // namespace quillon
