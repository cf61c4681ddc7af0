#include "app/ChunkedLines.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace quillon {

namespace {

// A chunk ends at the first line end after this many bytes or lines.
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kChunkLines = 4 * 1024;

struct Chunk {
    enum class State { Free, Ready, Working, Done };
    std::string in;                // the task lines, one after another
    std::vector<std::size_t> ends; // where each line ends in `in`
    std::string out;               // the turned lines, each followed by CR LF
    State state = State::Free;
};

// Turns every line of a chunk into its output.
void TurnChunk(Chunk &chunk, const LineTurn &turn, LineScratch &scratch) {
    chunk.out.clear();
    const std::string_view in = chunk.in;
    std::size_t start = 0;
    for (const std::size_t end : chunk.ends) {
        chunk.out += turn(scratch, in.substr(start, end - start));
        chunk.out += "\r\n";
        start = end;
    }
}

// Fills a chunk with the reader's next lines; false when there were none.
bool ReadChunk(TextLineReader &reader, Chunk &chunk, bool &end) {
    chunk.in.clear();
    chunk.ends.clear();
    std::string_view line;
    while (chunk.in.size() < kChunkBytes && chunk.ends.size() < kChunkLines) {
        if (!reader.Next(line)) {
            end = true;
            break;
        }
        chunk.in += line;
        chunk.ends.push_back(chunk.in.size());
    }
    return !chunk.ends.empty();
}

} // namespace

void TurnLines(TextLineReader &reader, const LineTurn &turn, LineSink &sink, unsigned threads) {
    if (threads <= 1) {
        LineScratch scratch;
        std::string_view line;
        while (reader.Next(line))
            sink.AddLine(turn(scratch, line));
        return;
    }

    using State = Chunk::State;
    // One chunk for each thread, one being read in and one being written out.
    std::vector<Chunk> chunks(static_cast<std::size_t>(threads) + 2);
    std::mutex mutex;
    std::condition_variable changed; // a chunk was queued or finished, or the run stops
    std::deque<std::size_t> queue;    // chunks ready to be turned, in order
    bool stop = false;
    std::exception_ptr failure; // what stopped a worker

    auto worker = [&] {
        LineScratch scratch;
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stop || !queue.empty(); });
            if (stop)
                return;
            Chunk &chunk = chunks[queue.front()];
            queue.pop_front();
            chunk.state = State::Working;
            lock.unlock();
            try {
                TurnChunk(chunk, turn, scratch);
            } catch (...) {
                lock.lock();
                failure = std::current_exception();
                stop = true;
                changed.notify_all();
                return;
            }
            lock.lock();
            chunk.state = State::Done;
            changed.notify_all();
        }
    };

    // Stops and joins the workers however the run ends.
    struct Workers {
        std::vector<std::thread> threads;
        std::mutex &mutex;
        std::condition_variable &changed;
        bool &stop;
        ~Workers() {
            {
                std::lock_guard lock(mutex);
                stop = true;
            }
            changed.notify_all();
            for (auto &t : threads)
                t.join();
        }
    } workers{{}, mutex, changed, stop};
    for (unsigned i = 0; i < threads; ++i)
        workers.threads.emplace_back(worker);

    // This thread reads the chunks in and writes them out, in order; chunk n
    // lives in slot n modulo the number of slots.
    std::size_t read = 0, written = 0;
    bool end = false;
    std::unique_lock lock(mutex);
    for (;;) {
        if (failure)
            std::rethrow_exception(failure);
        Chunk &next = chunks[written % chunks.size()];
        if (written < read && next.state == State::Done) {
            lock.unlock();
            sink.AddBlock(next.out);
            lock.lock();
            next.state = State::Free;
            ++written;
            continue;
        }
        if (end && written == read)
            break;
        Chunk &free = chunks[read % chunks.size()];
        if (!end && free.state == State::Free) {
            lock.unlock();
            const bool any = ReadChunk(reader, free, end);
            lock.lock();
            if (any) {
                free.state = State::Ready;
                queue.push_back(read % chunks.size());
                ++read;
                changed.notify_all();
            }
            continue;
        }
        changed.wait(lock);
    }
}

} // namespace quillon
