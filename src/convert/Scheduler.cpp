#include "convert/Scheduler.h"

#include "convert/Converter.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <thread>

namespace quillon {

namespace {

// What a task that waits for its turn may hold of its output; past this it
// waits until the tasks before it are out. A few pages of any usual task fit,
// so small tasks never wait; a big one costs this much, not its whole page.
constexpr std::size_t kHeldBytes = 4 * 1024 * 1024;
// What a task's stream gathers before it hands its bytes on.
constexpr std::size_t kPutBytes = 64 * 1024;

// Standard output shared by the tasks run at once, in the order they were
// named. The head is the first task whose output is not all out: its thread
// writes straight to standard output as the output is made. A task after it
// holds its output up to kHeldBytes, then waits until it is the head itself.
//
// This never deadlocks: the tasks are begun in order, so the head has been
// begun by the time any task after it waits, and the head never waits (it
// writes through), so it runs to its end; the printing thread then writes
// what it held and its messages and makes the next task the head, which is
// begun already or is the next one a free thread takes.
class Order {
  public:
    Order(std::ostream &out, std::size_t count) : out_(out), slots_(count) {}

    // Task i's bytes. False when standard output failed or the run stopped:
    // the task's stream fails, and the task ends.
    bool Write(std::size_t i, const char *data, std::size_t size) {
        Slot &slot = slots_[i];
        if (!slot.direct) {
            std::unique_lock lock(mutex_);
            for (;;) {
                if (stopped_)
                    return false;
                if (head_ == i)
                    break;
                if (slot.held.size() + size <= kHeldBytes) {
                    slot.held.append(data, size);
                    return true;
                }
                turn_.wait(lock);
            }
            // Only this thread writes to standard output from here on, until
            // the task is done.
            slot.direct = true;
            std::string held;
            held.swap(slot.held);
            lock.unlock();
            out_.write(held.data(), static_cast<std::streamsize>(held.size()));
        }
        out_.write(data, static_cast<std::streamsize>(size));
        return static_cast<bool>(out_);
    }

    std::ostream &Messages(std::size_t i) { return slots_[i].err; }

    void Done(std::size_t i) {
        std::lock_guard lock(mutex_);
        slots_[i].done = true;
        turn_.notify_all();
    }

    // On the printing thread: waits until task i is done (while waiting,
    // shows the progress line).
    void WaitFor(std::size_t i, Progress &progress, const std::string &task) {
        std::unique_lock lock(mutex_);
        progress.Show(i, task);
        turn_.wait(lock, [&] { return slots_[i].done; });
    }

    // Task i is done: what it held, then its messages, and the next task is
    // the head. False when standard output failed.
    bool Print(std::size_t i, std::ostream &err) {
        Slot &slot = slots_[i];
        out_.write(slot.held.data(), static_cast<std::streamsize>(slot.held.size()));
        err << slot.err.str();
        out_.flush();
        slot.held = std::string();
        slot.err = std::ostringstream();
        if (!out_)
            return false;
        std::lock_guard lock(mutex_);
        head_ = i + 1;
        turn_.notify_all();
        return true;
    }

    // Standard output failed: the tasks that wait for their turn end.
    void Stop() {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        turn_.notify_all();
    }

  private:
    struct Slot {
        std::string held;       // output made before the task's turn
        std::ostringstream err; // messages, printed when the task is done
        bool direct = false;    // the head's thread writes straight through
        bool done = false;
    };
    std::ostream &out_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable turn_; // a task is done, the head moved, or the run stopped
    std::size_t head_ = 0;
    bool stopped_ = false;
};

// A task's standard output: gathered kPutBytes at a time, then handed to
// the Order.
class TaskOutput : public std::streambuf {
  public:
    TaskOutput(Order &order, std::size_t i) : order_(order), i_(i), buffer_(kPutBytes) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    // Hands on what is gathered. False when standard output failed.
    bool Drain() {
        const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        if (failed_ || size == 0)
            return !failed_;
        failed_ = !order_.Write(i_, buffer_.data(), size);
        return !failed_;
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
    std::streamsize xsputn(const char *data, std::streamsize size) override {
        if (size <= epptr() - pptr()) {
            std::copy(data, data + size, pptr());
            pbump(static_cast<int>(size));
            return size;
        }
        // A block larger than what is left goes on whole, after what is gathered.
        if (!Drain())
            return 0;
        failed_ = !order_.Write(i_, data, static_cast<std::size_t>(size));
        return failed_ ? 0 : size;
    }
    int sync() override { return Drain() ? 0 : -1; }

  private:
    Order &order_;
    std::size_t i_;
    std::vector<char> buffer_;
    bool failed_ = false;
};

} // namespace

bool RunOneAtATime(const std::vector<TaskItem> &items, const ItemRun &run, bool printsTasks,
                   std::ostream &out, std::ostream &err, Progress &progress,
                   std::vector<TaskResult> &results) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!progress.On()) {
            results[i] = run(i, out, err);
            out.flush(); // a reader gone away is seen before the next task begins
        } else {
            // The messages wait until the progress line is cleared; so do
            // the paths that --auto prints, which may share the terminal. A
            // page or formatted task goes to standard output as it is made.
            progress.Show(i, items[i].path);
            std::ostringstream messages, printed;
            results[i] = run(i, printsTasks ? out : printed, messages);
            progress.Clear();
            out << printed.str();
            out.flush();
            err << messages.str();
        }
        if (results[i].outputFailed || !out)
            return true;
    }
    return false;
}

bool RunSeveralAtOnce(const std::vector<TaskItem> &items, std::size_t jobs, const ItemRun &run,
                      bool quiet, std::ostream &out, std::ostream &err, Progress &progress,
                      std::vector<TaskResult> &results) {
    const std::size_t count = items.size();
    Order order(out, count);
    std::atomic<std::size_t> next{0};
    const auto runItem = [&](std::size_t i) {
        TaskOutput buffer(order, i);
        std::ostream taskOut(&buffer);
        results[i] = run(i, taskOut, order.Messages(i));
        if (!buffer.Drain())
            results[i].failed = results[i].outputFailed = true;
        order.Done(i);
    };
    std::vector<std::thread> workers;
    workers.reserve(jobs);
    try {
        for (std::size_t w = 0; w < jobs; ++w) {
            workers.emplace_back([&] {
                for (std::size_t i = next++; i < count; i = next++)
                    runItem(i);
            });
        }
    } catch (const std::system_error &) {
        // No more threads to be had (a process limit): the run goes on with
        // those that started, or on this thread alone.
        if (!quiet)
            SayThreadsShort(err, workers.size(), jobs);
    }
    bool outputFailed = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (workers.empty()) {
            progress.Show(i, items[i].path);
            runItem(next++); // task i, the head: it writes straight through
        } else {
            order.WaitFor(i, progress, items[i].path);
        }
        progress.Clear();
        if (!order.Print(i, err)) {
            // No task that has not begun begins now, and those that wait
            // for their turn end.
            outputFailed = true;
            next = count;
            order.Stop();
            break;
        }
    }
    for (auto &worker : workers)
        worker.join();
    return outputFailed;
}

std::size_t ThreadsThatStart(std::size_t wanted) {
    if (wanted <= 1)
        return wanted;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::vector<std::thread> started;
    started.reserve(wanted - 1);
    try {
        for (std::size_t i = 1; i < wanted; ++i) {
            started.emplace_back([&] {
                std::unique_lock lock(mutex);
                released.wait(lock, [&] { return release; });
            });
        }
    } catch (const std::system_error &) {
    }
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    for (auto &thread : started)
        thread.join();
    return started.size() + 1;
}

void SayThreadsShort(std::ostream &err, std::size_t started, std::size_t wanted) {
    if (started == 0)
        PrintMessage(err, "no thread could be started; going on with one task at a time");
    else
        PrintMessage(err, "only " + std::to_string(started) + " of " + std::to_string(wanted) +
                              " threads could be started; going on with " +
                              std::to_string(started));
}

} // namespace quillon
