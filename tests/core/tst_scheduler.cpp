#include "convert/Progress.h"
#include "convert/Scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

using namespace quillon;

namespace {

constexpr std::size_t kMB = 1024 * 1024;
constexpr std::size_t kPageBytes = 8 * kMB; // more than a waiting task may hold

// Standard output as the tasks see it: keeps what it is given, and tells at
// any moment how much that is; it fails once it holds failAfter bytes.
class Kept : public std::streambuf {
  public:
    explicit Kept(std::size_t failAfter = SIZE_MAX) : failAfter_(failAfter) {}
    std::size_t Size() const { return size_; }
    std::string Text() {
        std::lock_guard lock(mutex_);
        return text_;
    }

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char *data, std::streamsize size) override {
        std::lock_guard lock(mutex_);
        if (text_.size() + static_cast<std::size_t>(size) > failAfter_)
            return 0;
        text_.append(data, static_cast<std::size_t>(size));
        size_ = text_.size();
        return size;
    }

  private:
    std::size_t failAfter_;
    std::mutex mutex_;
    std::string text_;
    std::atomic<std::size_t> size_{0};
};

// Writes a page of letter, 64 KB at a time, as a task would; stops when the
// stream fails.
TaskResult WritePage(std::ostream &out, char letter, std::size_t bytes = kPageBytes) {
    const std::string piece(64 * 1024, letter);
    for (std::size_t done = 0; done < bytes && out; done += piece.size())
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    out.flush();
    TaskResult result;
    result.failed = result.outputFailed = !out;
    return result;
}

std::vector<TaskItem> Items(std::size_t count) {
    std::vector<TaskItem> items;
    for (std::size_t i = 0; i < count; ++i) {
        // Appended, not "t" + ...: MinGW's GCC 12 at -O3 warns falsely of an
        // overlapping copy in the latter.
        std::string name = std::to_string(i);
        name.insert(name.begin(), 't');
        name += ".tsk";
        items.push_back({std::move(name), ""});
    }
    return items;
}

} // namespace

// The first task's page reaches standard output while it is being made, and
// a task after it, once it holds what it may, waits for its turn: neither
// page is ever held whole. Together they come out in order.
TEST(SeveralAtOnce, TheFirstTaskWritesThroughAndTheNextWaitsForItsTurn) {
    Kept kept;
    std::ostream out(&kept);
    std::ostringstream err;
    Progress progress(err, false, 2);
    std::atomic<bool> secondBegun{false}, firstDone{false};
    std::size_t seenByFirst = 0;
    bool firstDoneWhenSecondWrote = false;
    const ItemRun run = [&](std::size_t i, std::ostream &taskOut, std::ostream &) {
        if (i == 0) {
            while (!secondBegun) // the second task runs beside the first
                std::this_thread::yield();
            const TaskResult result = WritePage(taskOut, 'a');
            seenByFirst = kept.Size();
            firstDone = true;
            return result;
        }
        WritePage(taskOut, 'b', kMB);
        secondBegun = true;
        const TaskResult result = WritePage(taskOut, 'b', kPageBytes - kMB);
        firstDoneWhenSecondWrote = firstDone;
        return result;
    };
    std::vector<TaskResult> results(2);
    EXPECT_FALSE(RunSeveralAtOnce(Items(2), 2, run, false, out, err, progress, results));
    EXPECT_EQ(seenByFirst, kPageBytes);
    EXPECT_TRUE(firstDoneWhenSecondWrote);
    const std::string text = kept.Text();
    EXPECT_TRUE(text == std::string(kPageBytes, 'a') + std::string(kPageBytes, 'b'))
        << text.size() << " bytes";
    EXPECT_EQ(err.str(), "");
}

// Standard output fails during the first page: the task that waits for its
// turn is let go and ends, no task that had not begun begins, and the run
// says so. The messages of the tasks after the failure are not printed.
TEST(SeveralAtOnce, AFailedStandardOutputEndsTheTasksThatWait) {
    Kept kept(kMB);
    std::ostream out(&kept);
    std::ostringstream err;
    Progress progress(err, false, 5);
    std::vector<std::atomic<bool>> begun(5);
    const ItemRun run = [&](std::size_t i, std::ostream &taskOut, std::ostream &taskErr) {
        begun[i] = true;
        if (i == 0) // the second task runs beside the first before the failure
            while (!begun[1])
                std::this_thread::yield();
        taskErr << "task " << i << "\n";
        return WritePage(taskOut, static_cast<char>('a' + i));
    };
    std::vector<TaskResult> results(5);
    EXPECT_TRUE(RunSeveralAtOnce(Items(5), 2, run, false, out, err, progress, results));
    EXPECT_TRUE(results[0].outputFailed);
    EXPECT_TRUE(results[1].outputFailed); // it waited with its page half held
    // The first two run at once; the thread of the first may take the
    // third before the failure is seen; none after it begins.
    EXPECT_TRUE(begun[0] && begun[1]);
    EXPECT_FALSE(begun[3] || begun[4]);
    EXPECT_TRUE(kept.Text() == std::string(kMB, 'a'));
    EXPECT_EQ(err.str(), "task 0\n");
}
