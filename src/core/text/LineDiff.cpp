/*
 * Builds unified diff hunks from pairs of lines handed over one at a time. Unchanged lines wait in
 * a short queue until it is known whether they belong to a hunk; changed lines gather in two
 * buffers, old and new, which are joined to the hunk's body when the run ends. A hunk is written
 * only once closed, because its header needs the final line count. Finish must follow the last
 * Add, or a hunk still open is never written.
 */
#include "core/text/LineDiff.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace quillon {

namespace {

constexpr std::string_view kNoEnd = "\n\\ No newline at end of file\n";

// A count of 1 is left out, as the unified format allows: "5" for one line, "5,3" for three.
std::string Range(std::uint64_t start, std::uint64_t count) {
    std::string range = std::to_string(start);
    if (count != 1) {
        range += ',';
        range += std::to_string(count);
    }
    return range;
}

} // namespace

std::string DiffHeaderName(std::string_view prefix, std::string_view path) {
    std::string name(prefix);
    name += path;
    const bool quoted = std::any_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || c == '"' || c == '\\';
    });
    if (!quoted) {
        if (name.find(' ') != std::string::npos)
            name += '\t';
        return name;
    }
    std::string text = "\"";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
        case '\\':
            text += '\\';
            text += c;
            break;
        case '\n':
            text += "\\n";
            break;
        case '\t':
            text += "\\t";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                text += '\\';
                // Three octal digits, always: 0x7F gives \177 and 0x0D gives \015. Bytes from 0x80
                // up are not escaped.
                text += static_cast<char>('0' + (byte >> 6));
                text += static_cast<char>('0' + ((byte >> 3) & 7));
                text += static_cast<char>('0' + (byte & 7));
            } else {
                text += c;
            }
        }
    }
    text += '"';
    return text;
}

SpillBuffer::~SpillBuffer() {
    if (file_)
        std::fclose(file_);
}

void SpillBuffer::Append(std::string_view bytes) {
    // Once spilled, even a small append goes to the file; otherwise later bytes would land in
    // held_ and the order would be lost.
    if (!spilled_ && held_.size() + bytes.size() <= limit_) {
        held_.append(bytes);
        return;
    }
    if (!file_) {
        file_ = std::tmpfile();
        if (!file_)
            throw std::runtime_error("no temporary file for a large hunk of the diff");
    }
    const auto put = [this](std::string_view part) {
        if (!part.empty() && std::fwrite(part.data(), 1, part.size(), file_) != part.size())
            throw std::runtime_error("the temporary file of a large hunk of the diff failed");
    };
    if (!spilled_) {
        put(held_);
        held_.clear();
        held_.shrink_to_fit();
        spilled_ = true;
    }
    put(bytes);
}

void SpillBuffer::MoveTo(const std::function<void(std::string_view)> &write) {
    if (spilled_) {
        // The file is taken over first, so it is closed and the buffer is empty again even when
        // write throws.
        std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(file_, &std::fclose);
        file_ = nullptr;
        spilled_ = false;
        // C streams need a flush or a reposition between writing and reading; the seek also goes
        // back to the first byte.
        if (std::fflush(file.get()) != 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
            throw std::runtime_error("the temporary file of a large hunk of the diff failed");
        const auto chunk = std::make_unique<char[]>(64 * 1024);
        std::size_t got;
        while ((got = std::fread(chunk.get(), 1, 64 * 1024, file.get())) > 0)
            write(std::string_view(chunk.get(), got));
        if (std::ferror(file.get()))
            throw std::runtime_error("the temporary file of a large hunk of the diff failed");
        return;
    }
    if (!held_.empty())
        write(held_);
    held_.clear();
}

void SpillBuffer::MoveTo(SpillBuffer &other) {
    MoveTo([&other](std::string_view part) { other.Append(part); });
}

LineDiff::LineDiff(std::string oldName, std::string newName, Write write, HunkDone done,
                   unsigned context, std::size_t memoryLimit)
    : oldName_(std::move(oldName)), newName_(std::move(newName)), write_(std::move(write)),
      done_(std::move(done)), context_(context), body_(memoryLimit), minus_(memoryLimit),
      plus_(memoryLimit) {}

void LineDiff::AppendLine(SpillBuffer &to, char mark, std::string_view text, std::string_view end) {
    if (!write_)
        return;
    to.Append(std::string_view(&mark, 1));
    to.Append(text);
    to.Append(end.empty() ? kNoEnd : end);
}

// Gives an empty string when there is no write. Add still queues it, because the queue's length is
// what places the hunks.
std::string LineDiff::ContextLine(std::string_view text, std::string_view end) {
    std::string line;
    if (!write_)
        return line;
    line.reserve(1 + text.size() + std::max(end.size(), kNoEnd.size()));
    line += ' ';
    line += text;
    line += end.empty() ? kNoEnd : end;
    return line;
}

// Old lines go before new ones, so neighbouring changed lines show as a block of "-" followed by a
// block of "+".
void LineDiff::EndRun() {
    minus_.MoveTo(body_);
    plus_.MoveTo(body_);
}

void LineDiff::Add(std::string_view before, std::string_view after, std::string_view end) {
    ++line_;
    if (before == after) {
        if (open_)
            EndRun();
        unchanged_.push_back(ContextLine(before, end));
        if (!open_ && unchanged_.size() > context_) {
            unchanged_.pop_front();
        } else if (open_ && unchanged_.size() > 2 * std::size_t{context_}) {
            // Too far from the next change to share its hunk.
            CloseHunk(context_);
            while (unchanged_.size() > context_)
                unchanged_.pop_front();
        }
        return;
    }
    if (!open_) {
        open_ = true;
        hunk_ = DiffHunk{};
        hunk_.start = line_ - unchanged_.size();
        hunk_.firstChanged = line_;
    }
    // Either the leading context or the gap since the last change; in the second case EndRun has
    // already moved the earlier run to the body, so the order holds.
    for (const std::string &kept : unchanged_)
        body_.Append(kept);
    unchanged_.clear();
    AppendLine(minus_, '-', before, end);
    AppendLine(plus_, '+', after, end);
    hunk_.lastChanged = line_;
    ++hunk_.changed;
}

// trailing must not exceed the number of queued lines, since each step takes one off the front.
// Lines beyond it stay queued as context for a later hunk.
void LineDiff::CloseHunk(std::size_t trailing) {
    EndRun();
    for (std::size_t i = 0; i < trailing; ++i) {
        body_.Append(unchanged_.front());
        unchanged_.pop_front();
    }
    // Start 7, last change 10 and three trailing lines give 10 + 3 - 7 + 1 = 7.
    hunk_.count = hunk_.lastChanged + trailing - hunk_.start + 1;
    if (write_) {
        std::string head;
        if (hunks_ == 0) {
            head += "--- ";
            head += oldName_;
            head += "\n+++ ";
            head += newName_;
            head += '\n';
        }
        const std::string range = Range(hunk_.start, hunk_.count);
        head += "@@ -";
        head += range;
        head += " +";
        head += range;
        head += " @@\n";
        write_(head);
        body_.MoveTo(write_);
    }
    open_ = false;
    ++hunks_;
    if (done_)
        done_(hunk_);
}

void LineDiff::Finish() {
    // The text may end before the full trailing context was seen, so the count is cut to what is
    // queued.
    if (open_)
        CloseHunk(std::min<std::size_t>(context_, unchanged_.size()));
    unchanged_.clear();
}

} // namespace quillon
