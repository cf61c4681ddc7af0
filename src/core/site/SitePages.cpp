/*
 * Writes the index and the cross-reference of a site as HTML into a LineSink. The index is one
 * pass over the entries that starts a new table where the folder changes. The cross-reference
 * first gives the keys of all tasks one common sorted numbering, then sorts every mark by key with
 * a counting sort, and last writes a row for each run of uses with the same key and task. Both
 * rely on the order of the entries they are given and do not sort them.
 */
#include "core/site/SitePages.h"

#include "core/page/PageBuilder.h"
#include "core/text/ByteWriter.h"
#include "core/text/Cp1252.h"
#include "core/text/TextFile.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_map>

namespace quillon {

namespace {

constexpr std::string_view kStyle[] = {
    "<style>",
    "body { font-family: sans-serif; margin: 1em 2em }",
    "table { border-collapse: collapse; margin-bottom: 1em }",
    "th, td { border: 1px solid #C0C0C0; padding: 0.2em 0.6em; text-align: left;"
    " vertical-align: top }",
    "td.count { text-align: right }",
    "td.uses a { margin-right: 0.6em }",
    "</style>",
};

// A name of the file system (UTF-8) in the page.
std::string ShownName(std::string_view name) {
    // Escaping comes first: done afterwards, it would also escape any ampersand that
    // InPageEncoding put in.
    return InPageEncoding(EscapeHtml(name));
}

void BeginDocument(std::string_view heading, LineSink &page) {
    page.AddLine("<!DOCTYPE html>");
    page.AddLine("<html>");
    page.AddLine("<head>");
    page.AddLine("<meta charset=\"windows-1252\">");
    page.AddLine("<title>" + ShownName(heading) + "</title>");
    for (const auto line : kStyle)
        page.AddLine(line);
    page.AddLine("</head>");
    page.AddLine("<body>");
    page.AddLine("<h1>" + ShownName(heading) + "</h1>");
}

void EndDocument(LineSink &page) {
    page.AddLine("</body>");
    page.AddLine("</html>");
}

// The address starts from the index page, yet the rows of the cross-reference use it too. That
// holds as long as both pages stand in the same folder.
std::string TaskLink(const SiteTask &task) {
    return "<a href=\"" + RelativeAddress(kIndexPage, task.page) + "\">" +
           ShownName(task.fileName) + "</a>";
}

// Numbers in their order: fewer digits first (none lead with a zero).
bool IndexLess(const std::string &a, const std::string &b) {
    // "9" comes before "10" because it is shorter; compared as text alone, "10" would come first.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Labels, whose index is empty, sort before all names. WriteSiteXref depends on this: it writes
// the labels' table, closes it and never returns to it.
struct KeyLess {
    bool operator()(const TaskScan::Key *a, const TaskScan::Key *b) const {
        if (a->index.empty() != b->index.empty())
            return a->index.empty(); // labels first
        if (a->name != b->name)
            return a->name < b->name;
        return IndexLess(a->index, b->index);
    }
};

struct Use {
    std::uint32_t key; // in the order of KeyLess
    std::uint32_t entry;
    std::uint64_t line;
    XrefKind kind;
};

// The uses of kind, a line each, handed on as one block: a large site has
// hundreds of thousands.
void AddUses(std::string_view address, const Use *begin, const Use *end, XrefKind kind,
             ByteBuffer &block, LineSink &page) {
    block.Clear();
    // A use is its address and twice a number of at most twenty digits, in
    // 19 bytes of tags and a line break.
    ByteWriter writer(block, static_cast<std::size_t>(end - begin) * (address.size() + 64));
    // Each use takes 9 + 2 + 2 + 6 = 19 bytes of tags and at most 2 * 20 of digits, 59 in all and
    // so within the 64 reserved beside the address. Nothing below checks the room, so a longer tag
    // needs a larger reserve and a new memcpy count.
    char *p = writer.Cursor();
    for (const Use *use = begin; use != end; ++use) {
        if (use->kind != kind)
            continue;
        std::memcpy(p, "<a href=\"", 9);
        p += 9;
        std::memcpy(p, address.data(), address.size());
        p += address.size();
        *p++ = '#';
        *p++ = 'L';
        char *const number = p;
        // Twenty digits hold the largest 64-bit number, so the conversion cannot fail.
        p = std::to_chars(p, p + 20, use->line).ptr;
        const auto digits = static_cast<std::size_t>(p - number);
        *p++ = '"';
        *p++ = '>';
        std::memcpy(p, number, digits);
        p += digits;
        std::memcpy(p, "</a>\r\n", 6);
        p += 6;
    }
    writer.Advance(p);
    writer.Commit();
    if (block.used > 0)
        page.AddBlock(block.View());
}

} // namespace

void WriteSiteIndex(std::string_view title, const std::vector<SiteEntry> &entries, LineSink &page) {
    BeginDocument(std::string("Tasks of ") + std::string(title), page);
    page.AddLine("<p>" + std::to_string(entries.size()) +
                 (entries.size() == 1 ? " task" : " tasks") + "; the <a href=\"" +
                 std::string(kXrefPage) +
                 "\">cross-reference</a> lists their labels and names.</p>");
    std::size_t i = 0;
    while (i < entries.size()) {
        const std::string &folder = entries[i].task->folder;
        // With the title "jobs", tasks directly in the site's folder stand under "jobs/", those in
        // "a/b" under "jobs/a/b/".
        std::string heading(title);
        heading += '/';
        if (!folder.empty())
            heading += folder + "/";
        page.AddLine("<h2>" + ShownName(heading) + "</h2>");
        page.AddLine("<table>");
        page.AddLine("<tr><th>Task</th><th>Description</th><th>Lines</th></tr>");
        // Advances the outer loop's i, and runs at least once because the first entry matches its
        // own folder. Entries of one folder must stand together, or the folder would get a second
        // table.
        for (; i < entries.size() && entries[i].task->folder == folder; ++i) {
            const SiteEntry &entry = entries[i];
            page.AddLine("<tr><td>" + TaskLink(*entry.task) + "</td><td>" +
                         EscapeHtml(entry.scan->firstRemark) + "</td><td class=\"count\">" +
                         std::to_string(entry.scan->lines) + "</td></tr>");
        }
        page.AddLine("</table>");
    }
    EndDocument(page);
}

void WriteSiteXref(std::string_view title, const std::vector<SiteEntry> &entries, LineSink &page) {
    // Every key of every task once: the distinct keys by their name and
    // index, numbered as first met, then put in order; then every use by
    // key, and (as the entries and their marks stand) by task and line.
    std::unordered_map<std::string, std::uint32_t> distinct; // name, NUL, index
    std::vector<const TaskScan::Key *> keys;
    // globals[e][k] is the common number of key k of task e, first in the order met, later in
    // sorted order.
    std::vector<std::vector<std::uint32_t>> globals(entries.size());
    std::string joined;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const TaskScan &scan = *entries[e].scan;
        globals[e].resize(scan.keys.size());
        for (std::size_t k = 0; k < scan.keys.size(); ++k) {
            const TaskScan::Key &key = scan.keys[k];
            joined.assign(key.name);
            // The NUL keeps name and index apart: without it, name "A1" with index "2" and name
            // "A" with index "12" would both be "A12".
            joined += '\0';
            joined += key.index;
            const auto [found, added] =
                distinct.try_emplace(joined, static_cast<std::uint32_t>(keys.size()));
            if (added)
                keys.push_back(&key);
            globals[e][k] = found->second;
        }
    }
    std::vector<std::uint32_t> byOrder(keys.size());
    for (std::uint32_t k = 0; k < byOrder.size(); ++k)
        byOrder[k] = k;
    std::sort(byOrder.begin(), byOrder.end(),
              [&keys](std::uint32_t a, std::uint32_t b) { return KeyLess()(keys[a], keys[b]); });
    // rank is byOrder turned round, from the number as met to the sorted place. Keys met as C, A,
    // B give byOrder 1, 2, 0 and rank 2, 0, 1.
    std::vector<std::uint32_t> rank(keys.size());
    std::vector<const TaskScan::Key *> ordered(keys.size());
    for (std::uint32_t r = 0; r < byOrder.size(); ++r) {
        rank[byOrder[r]] = r;
        ordered[r] = keys[byOrder[r]];
    }
    keys.swap(ordered);
    // Counts are kept one place up, at key + 1, so that the sums below turn them into first
    // positions: 2, 0 and 3 uses give 0, 2, 2, 5. The last value is the number of uses.
    std::vector<std::size_t> start(keys.size() + 1, 0);
    for (std::size_t e = 0; e < entries.size(); ++e) {
        // A task's keys must all be renumbered before its marks are counted, since the count goes
        // by sorted number.
        for (auto &global : globals[e])
            global = rank[global];
        for (const auto &mark : entries[e].scan->marks)
            ++start[globals[e][mark.key] + 1];
    }
    for (std::size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    std::vector<Use> uses(start.back());
    for (std::uint32_t e = 0; e < entries.size(); ++e)
        for (const auto &mark : entries[e].scan->marks) {
            const std::uint32_t key = globals[e][mark.key];
            // start[key] moves on with each use placed, so afterwards it no longer marks where the
            // key begins. Going through entries and marks in order keeps the uses of a key by
            // task, and in the order of the task's marks.
            uses[start[key]++] = {key, e, mark.line, mark.kind};
        }
    globals.clear();

    BeginDocument(std::string("Cross-reference of ") + std::string(title), page);
    page.AddLine("<p>Back to the <a href=\"" + std::string(kIndexPage) +
                 "\">index of the tasks</a>.</p>");
    bool labelsBegun = false, namesBegun = false;
    const auto beginLabels = [&] {
        page.AddLine("<h2 id=\"labels\">Labels</h2>");
        page.AddLine("<p>Where each label is defined, and where GOTO, GOSUB and CALL use it.</p>");
        page.AddLine("<table>");
        page.AddLine("<tr><th>Label</th><th>Task</th><th>Defined</th><th>Used</th></tr>");
        labelsBegun = true;
    };
    const auto noLabels = [&] {
        page.AddLine("<h2 id=\"labels\">Labels</h2>");
        page.AddLine("<p>No labels.</p>");
    };
    const auto beginNames = [&] {
        if (labelsBegun)
            page.AddLine("</table>");
        else
            noLabels();
        page.AddLine("<h2 id=\"names\">Names</h2>");
        page.AddLine("<p>Each use of an indexed name with a number for its first argument: set "
                     "where it is assigned to or used as a statement of two or more arguments, "
                     "read everywhere else.</p>");
        page.AddLine("<table>");
        page.AddLine("<tr><th>Name</th><th>Task</th><th>Set</th><th>Read</th></tr>");
        namesBegun = true;
    };
    ByteBuffer block; // the uses of one row
    // One round is one row: the run of uses that share key and task. A key without marks gets no
    // row.
    for (std::size_t i = 0; i < uses.size();) {
        std::size_t end = i;
        while (end < uses.size() && uses[end].key == uses[i].key &&
               uses[end].entry == uses[i].entry)
            ++end;
        const Use *const groupBegin = uses.data() + i, *const groupEnd = uses.data() + end;
        const TaskScan::Key &key = *keys[uses[i].key];
        const SiteTask &task = *entries[uses[i].entry].task;
        const std::string address = RelativeAddress(kXrefPage, task.page);
        const bool label = key.index.empty();
        if (label && !labelsBegun)
            beginLabels();
        if (!label && !namesBegun)
            beginNames();
        const std::string shown =
            label ? EscapeHtml(key.name) : EscapeHtml(key.name) + "(" + key.index + ")";
        page.AddLine("<tr><td>" + shown + "</td><td>" + TaskLink(task) +
                     "</td><td class=\"uses\">");
        // The range is gone through twice, once for each column, and block is emptied and filled
        // again each time.
        AddUses(address, groupBegin, groupEnd, label ? XrefKind::Defined : XrefKind::Set, block,
                page);
        page.AddLine("</td><td class=\"uses\">");
        AddUses(address, groupBegin, groupEnd, label ? XrefKind::Used : XrefKind::Read, block,
                page);
        page.AddLine("</td></tr>");
        i = end;
    }
    // beginNames never ran, so the labels' part still has to be closed, or written as empty, here.
    if (!namesBegun) {
        if (labelsBegun)
            page.AddLine("</table>");
        else
            noLabels();
        page.AddLine("<h2 id=\"names\">Names</h2>");
        page.AddLine("<p>No indexed names.</p>");
    } else {
        page.AddLine("</table>");
    }
    EndDocument(page);
}

} // namespace quillon
