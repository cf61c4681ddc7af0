#include "core/site/Site.h"

#include "core/page/LineTurns.h"
#include "core/site/ContentHash.h"
#include "core/site/SiteManifest.h"
#include "core/site/SitePages.h"
#include "core/site/SiteTasks.h"
#include "core/text/ChunkedLines.h"
#include "core/text/TextFile.h"
#include "system/Errors.h"
#include "system/Paths.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace quillon {

namespace {

// A box the page builder raised for one task, told later in the tasks' order.
struct HeldMessage {
    std::string title;
    std::string text;
    MessageIcon icon;
};

class HeldMessages : public MessageSink {
  public:
    void ShowMessage(const std::string &title, const std::string &text, MessageIcon icon) override {
        held.push_back({title, text, icon});
    }
    std::vector<HeldMessage> held;
};

// Passes everything on to a file (or nowhere) and keeps the hash and size
// of what passed.
class HashingSink : public LineSink {
  public:
    explicit HashingSink(LineSink *next) : next_(next) {}
    void AddLine(std::string_view line) override {
        Take(line);
        Take("\r\n");
        if (next_)
            next_->AddLine(line);
    }
    void AddBlock(std::string_view lines) override {
        Take(lines);
        if (next_)
            next_->AddBlock(lines);
    }
    void AddPart(std::string_view bytes) override {
        Take(bytes);
        if (next_)
            next_->AddPart(bytes);
    }
    ManifestEntry Entry(std::uint64_t inputs) const { return {hash_.Value(), inputs, size_}; }

  private:
    void Take(std::string_view bytes) {
        hash_.Add(bytes);
        size_ += bytes.size();
    }
    LineSink *next_;
    ContentHash hash_;
    std::uint64_t size_ = 0;
};

// What the run knows of one task.
struct TaskState {
    bool readable = false; // read whole, no NUL: it may have a page
    std::uint64_t hash = 0;
    std::uint64_t inputs = 0;
    bool writePage = false;
    std::optional<TaskScan> scan;
    std::string problem;
    std::vector<HeldMessage> messages;
    std::optional<ManifestEntry> written;
};

// Runs work(i) for every i below count on up to `threads` threads while the
// calling thread reports progress, asks whether to stop and calls done(i)
// for each finished i in order. Returns false when stopped.
bool RunEach(std::size_t count, unsigned threads, SiteProgress &progress,
             const std::function<void(std::size_t)> &work,
             const std::function<void(std::size_t)> &done) {
    if (threads <= 1 || count <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            if (progress.Cancelled())
                return false;
            work(i);
            done(i);
            progress.Step(i + 1);
        }
        return true;
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<char> finished(count, 0);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::size_t running = 0;
    const auto worker = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= count || stop.load())
                break;
            work(i);
            std::lock_guard<std::mutex> lock(mutex);
            finished[i] = 1;
            // No wake-up per task: the calling thread looks every few
            // milliseconds, and a thousand wake-ups would take the cores
            // from the work.
        }
        std::lock_guard<std::mutex> lock(mutex);
        --running;
        changed.notify_one();
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::min<std::size_t>(threads, count); ++t) {
        try {
            {
                std::lock_guard<std::mutex> lock(mutex);
                ++running;
            }
            pool.emplace_back(worker);
        } catch (const std::system_error &) {
            std::lock_guard<std::mutex> lock(mutex);
            --running; // a process limit: the run goes on with fewer
            break;
        }
    }
    if (pool.empty()) {
        running = 0;
        return RunEach(count, 1, progress, work, done);
    }
    std::size_t told = 0;
    bool cancelled = false;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait_for(lock, std::chrono::milliseconds(10));
        const std::size_t before = told;
        while (told < count && finished[told]) {
            lock.unlock();
            done(told++);
            lock.lock();
        }
        const bool over = running == 0;
        lock.unlock();
        if (told != before)
            progress.Step(told);
        if (!cancelled && progress.Cancelled()) {
            cancelled = true;
            stop.store(true);
        }
        lock.lock();
        if (over)
            break;
    }
    lock.unlock();
    for (auto &thread : pool)
        thread.join();
    // Stopped: what was done after the first that was not is told too, so
    // every page written is noted.
    for (std::size_t i = told; i < count; ++i)
        if (finished[i])
            done(i);
    return !cancelled && told == count;
}

std::string FolderTitle(const std::string &folder) {
    std::error_code ec;
    const auto canonical = std::filesystem::canonical(FileSystemPath(folder), ec);
    std::string name = ec ? std::string() : PathText(canonical.filename());
    return name.empty() ? folder : name;
}

void AddKeywords(ContentHash &hash, const KeywordList &keywords) {
    hash.AddNumber(keywords.Size());
    for (const auto &entry : keywords.Entries())
        hash.AddField(entry);
}

std::string OutPath(const SiteRequest &request, std::string_view below) {
    return JoinPath(request.output, below);
}

// Makes the folders a file below OUT needs. Throws FileCreateError.
void MakeFoldersFor(const std::string &file) {
    const auto parent = FileSystemPath(file).parent_path();
    if (parent.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    if (ec)
        throw FileCreateError(file, ec.message());
}

// One of the site's own pages (the index, the cross-reference), made into
// the writer's temporary file, which takes the place of the page on the disk
// only when its bytes are new. Made apart from the run's other state, so it
// may be made on a thread of its own while the tasks' pages are written.
struct OwnPage {
    std::string name;
    std::uint64_t inputs = 0;
    std::function<void(LineSink &)> make;
    std::optional<ManifestEntry> before; // what the manifest held for it
    std::unique_ptr<AtomicTextWriter> writer;
    ManifestEntry made{};
    bool differs = false;
    std::string problem;

    void Make(const SiteRequest &request) {
        try {
            const std::string path = OutPath(request, name);
            const ManifestEntry *entry = before ? &*before : nullptr;
            MakeFoldersFor(path);
            writer = std::make_unique<AtomicTextWriter>(path, request.sync);
            HashingSink sink(writer.get());
            make(sink);
            made = sink.Entry(inputs);
            differs = ContentDiffers(entry, made.content, LookAtFile(path, entry));
        } catch (const QuillonError &e) {
            problem = TextWithReason(e) + ".";
            writer.reset();
        } catch (const std::exception &e) {
            problem = OutPath(request, name) + ": " + e.what() + ".";
            writer.reset();
        }
    }

    // Puts the page in place when it was made and is new; returns whether it did.
    bool Finish(SiteManifest &manifest, const std::function<void(const std::string &)> &tell) {
        if (!problem.empty()) {
            tell(problem);
            return false;
        }
        if (!writer)
            return false;
        try {
            if (differs)
                writer->Commit();
        } catch (const QuillonError &e) {
            tell(TextWithReason(e) + ".");
            return false;
        }
        manifest.Set(name, made);
        return differs;
    }
};

bool Below(const std::string &path, const std::string &folder) {
    return folder.empty() ||
           (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

} // namespace

std::string SiteRequestProblem(const SiteRequest &request) {
    std::string reason;
    const FileKind kind = KindAt(request.folder, &reason);
    if (kind == FileKind::Missing)
        return "--site: " + request.folder +
               (reason.empty() ? std::string(": no such folder") : ": " + reason);
    if (kind != FileKind::Folder)
        return "--site: " + request.folder + " is not a folder";
    if (request.output.empty())
        return "--site needs -o OUT, the folder of the site";
    const FileKind outKind = KindAt(request.output);
    if (outKind != FileKind::Missing && outKind != FileKind::Folder)
        return "-o: " + request.output + " is not a folder";
    // OUT, or the nearest folder above it that exists, against FOLDER.
    const std::string folderId = FileIdentity(request.folder);
    std::error_code ec;
    auto path = std::filesystem::absolute(FileSystemPath(request.output), ec).lexically_normal();
    if (ec)
        return {};
    if (!path.has_filename())
        path = path.parent_path();
    bool itself = true;
    for (;;) {
        std::error_code existsEc;
        if (std::filesystem::exists(path, existsEc) && FileIdentity(PathText(path)) == folderId)
            return itself ? "-o: " + request.output + " is the folder of the tasks itself"
                          : "-o: " + request.output + " lies inside " + request.folder +
                                ", the folder of the tasks";
        const auto parent = path.parent_path();
        if (parent == path)
            return {};
        path = parent;
        itself = false;
    }
}

SiteReport MakeSite(const SiteRequest &request, const SiteInputs &given, MessageSink &messages,
                    SiteProgress &progress) {
    SiteReport report;
    const auto problem = [&](const std::string &text) {
        ++report.problems;
        progress.Problem(text);
    };
    if (!PageSetupChosen(given.page, messages)) {
        ++report.problems;
        return report;
    }
    PageSettings settings = given.page;
    settings.lineNumbers = settings.lineLinks = true;
    const unsigned threads = std::max(1u, request.threads);

    SiteListing listing = ListSiteTasks(request.folder);
    for (const auto &text : listing.folderMessages)
        problem(text);
    std::vector<SiteTask> &tasks = listing.tasks;
    RefuseClashes(tasks, request.folder);
    report.tasks = tasks.size();
    const SiteTaskLinks links(tasks); // the tasks that may have a page

    SiteManifest manifest;
    const std::string manifestPath = OutPath(request, kManifestName);
    try {
        if (KindAt(manifestPath) == FileKind::Regular &&
            !manifest.Parse(ReadTextLines(manifestPath))) {
            problem(manifestPath + " is no manifest of a site; nothing is made.");
            return report;
        }
    } catch (const QuillonError &e) {
        problem(TextWithReason(e) + ".");
        return report;
    }
    const SiteManifest before = manifest;

    // What every page is made from, besides its task and path.
    ContentHash common;
    common.AddField("quillon site page 1");
    common.AddField(given.version);
    common.AddField(given.setupText);
    AddKeywords(common, given.keywords);
    for (const auto &task : tasks)
        if (!task.refused)
            common.AddField(task.page);
    const std::uint64_t pageCommon = common.Value();

    std::vector<TaskState> states(tasks.size());
    const auto shown = [&](std::size_t i) { return JoinPath(request.folder, tasks[i].relative); };
    const auto tell = [&](std::size_t i) {
        TaskState &state = states[i];
        if (!tasks[i].failure.empty()) {
            problem(tasks[i].failure);
            tasks[i].failure.clear();
        }
        if (!state.problem.empty())
            problem(state.problem);
        state.problem.clear();
        for (const auto &held : state.messages)
            messages.ShowMessage(held.title, held.text, held.icon);
        state.messages.clear();
    };

    // Every task read once for its hash, and its page looked at. A site
    // without its index yet (the first run) needs every task scanned: the
    // scan is that read.
    const bool fresh = !manifest.Find(std::string(kIndexPage));
    // The index and the cross-reference as they are on the disk: read (the
    // cross-reference of a large site is megabytes) while the tasks are.
    const auto lookAtOwn = [&](std::string_view name) {
        const ManifestEntry *entry = manifest.Find(std::string(name));
        return LookAtFile(OutPath(request, name), entry);
    };
    std::future<std::pair<FileOnDisk, FileOnDisk>> ownOnDisk;
    if (threads > 1 && !fresh) {
        try {
            ownOnDisk = std::async(std::launch::async, [&] {
                return std::make_pair(lookAtOwn(kIndexPage), lookAtOwn(kXrefPage));
            });
        } catch (const std::system_error &) {
            // No thread to be had: looked at after the tasks.
        }
    }
    progress.Stage(SiteStage::Reading, tasks.size());
    bool stopped = !RunEach(
        tasks.size(), threads, progress,
        [&](std::size_t i) {
            TaskState &state = states[i];
            if (tasks[i].refused)
                return;
            try {
                TextLineReader reader(shown(i));
                std::optional<std::uint64_t> nul;
                if (fresh) {
                    state.scan.emplace();
                    ScanTaskText(reader, request.names, *state.scan);
                    state.hash = state.scan->hash;
                    nul = state.scan->nulOffset;
                } else {
                    state.hash = HashTaskText(reader, nul);
                }
                if (nul) {
                    state.scan.reset();
                    state.problem = shown(i) + ": holds a NUL byte at offset " +
                                    std::to_string(*nul) + "; no page is made.";
                    return;
                }
            } catch (const QuillonError &e) {
                state.problem = TextWithReason(e) + ".";
                state.scan.reset();
                return;
            } catch (const std::exception &e) {
                state.problem = shown(i) + ": " + e.what() + ".";
                state.scan.reset();
                return;
            }
            state.readable = true;
            ContentHash inputs;
            inputs.AddNumber(pageCommon);
            inputs.AddNumber(state.hash);
            inputs.AddField(tasks[i].page);
            state.inputs = inputs.Value();
            const ManifestEntry *entry = manifest.Find(tasks[i].page);
            state.writePage = MustWrite(entry, state.inputs,
                                        LookAtFile(OutPath(request, tasks[i].page), entry, false));
        },
        tell);

    // The index's and the cross-reference's inputs: every task with a page.
    const std::string title = FolderTitle(request.folder);
    ContentHash own;
    own.AddField("quillon site 1");
    own.AddField(given.version);
    own.AddField(title);
    for (std::size_t i = 0; i < tasks.size(); ++i)
        if (states[i].readable) {
            own.AddField(tasks[i].page);
            own.AddNumber(states[i].hash);
        }
    const std::uint64_t indexInputs = own.Value();
    for (const auto &name : request.names.Names())
        own.AddField(name);
    const std::uint64_t xrefInputs = own.Value();
    const std::pair<FileOnDisk, FileOnDisk> ownDisk =
        ownOnDisk.valid() ? ownOnDisk.get()
                          : std::make_pair(lookAtOwn(kIndexPage), lookAtOwn(kXrefPage));
    const auto ownStale = [&](std::string_view name, std::uint64_t inputs, const FileOnDisk &disk) {
        return MustWrite(manifest.Find(std::string(name)), inputs, disk);
    };
    const bool indexStale = !stopped && ownStale(kIndexPage, indexInputs, ownDisk.first);
    const bool xrefStale = !stopped && ownStale(kXrefPage, xrefInputs, ownDisk.second);

    // One more read for labels, remarks and names, of the tasks whose page
    // is made, or of all when the index or cross-reference is.
    if (!stopped) {
        std::vector<std::size_t> toScan;
        for (std::size_t i = 0; i < tasks.size(); ++i)
            if (states[i].readable && !states[i].scan &&
                (states[i].writePage || indexStale || xrefStale))
                toScan.push_back(i);
        progress.Stage(SiteStage::Scanning, toScan.size());
        stopped = !RunEach(
            toScan.size(), threads, progress,
            [&](std::size_t k) {
                const std::size_t i = toScan[k];
                TaskState &state = states[i];
                try {
                    TextLineReader reader(shown(i));
                    state.scan.emplace();
                    ScanTaskText(reader, request.names, *state.scan);
                } catch (const std::exception &e) {
                    const auto *error = dynamic_cast<const QuillonError *>(&e);
                    state.problem =
                        error ? TextWithReason(*error) + "." : shown(i) + ": " + e.what() + ".";
                    state.readable = state.writePage = false;
                    state.scan.reset();
                }
            },
            [&](std::size_t k) { tell(toScan[k]); });
    }

    // The index and the cross-reference, made from the scans alone: on a
    // thread of their own while the tasks' pages are written, when the run
    // has threads to spare.
    std::vector<SiteEntry> entries;
    for (std::size_t i = 0; i < tasks.size(); ++i)
        if (states[i].readable && states[i].scan)
            entries.push_back({&tasks[i], &*states[i].scan});
    std::vector<OwnPage> ownPages;
    const auto addOwn = [&](std::string_view name, std::uint64_t inputs,
                            std::function<void(LineSink &)> make) {
        OwnPage page;
        page.name = std::string(name);
        page.inputs = inputs;
        page.make = std::move(make);
        if (const ManifestEntry *entry = manifest.Find(page.name))
            page.before = *entry;
        ownPages.push_back(std::move(page));
    };
    if (!stopped && indexStale)
        addOwn(kIndexPage, indexInputs,
               [&](LineSink &sink) { WriteSiteIndex(title, entries, sink); });
    if (!stopped && xrefStale)
        addOwn(kXrefPage, xrefInputs, [&](LineSink &sink) { WriteSiteXref(title, entries, sink); });
    const auto makeOwn = [&] {
        for (auto &page : ownPages)
            page.Make(request);
    };
    std::optional<std::jthread> ownMaker;
    if (threads > 1 && !ownPages.empty()) {
        try {
            ownMaker.emplace(makeOwn);
        } catch (const std::system_error &) {
            // No thread to be had: made after the pages.
        }
    }
    const bool ownAlongside = ownMaker.has_value();

    // The pages.
    if (!stopped) {
        std::vector<std::size_t> toWrite;
        for (std::size_t i = 0; i < tasks.size(); ++i)
            if (states[i].readable && states[i].writePage)
                toWrite.push_back(i);
        const unsigned threadsOfPage = toWrite.size() == 1 ? threads : 1;
        progress.Stage(SiteStage::Writing, toWrite.size());
        stopped = !RunEach(
            toWrite.size(), threads, progress,
            [&](std::size_t k) {
                const std::size_t i = toWrite[k];
                TaskState &state = states[i];
                const SiteTask &task = tasks[i];
                HeldMessages held;
                try {
                    const std::string path = OutPath(request, task.page);
                    MakeFoldersFor(path);
                    PageSettings page = settings;
                    page.indexLink = RelativeAddress(task.page, kIndexPage);
                    const SiteTaskLinks::From runLinks(links, i);
                    const ListingMarks marks = MarksOf(page, &state.scan->labels, &runLinks);
                    TextLineReader reader(shown(i));
                    AtomicTextWriter writer(path, request.sync);
                    HashingSink sink(&writer);
                    BeginPage(PageMode::WholePage, task.fileName, task.fileName, page, held, sink);
                    TurnLines(reader, MarkedUp(given.keywords, marks), sink, threadsOfPage);
                    EndPage(PageMode::WholePage, task.fileName, page, held, sink);
                    writer.Commit();
                    state.written = sink.Entry(state.inputs);
                } catch (const QuillonError &e) {
                    state.problem = TextWithReason(e) + ".";
                } catch (const std::exception &e) {
                    state.problem = shown(i) + ": " + e.what() + ".";
                }
                state.messages = std::move(held.held);
                state.scan->labels = LabelTable(); // no longer needed
            },
            [&](std::size_t k) {
                const std::size_t i = toWrite[k];
                if (states[i].written) {
                    manifest.Set(tasks[i].page, *states[i].written);
                    ++report.written;
                }
                tell(i);
            });
    }
    for (std::size_t i = 0; i < tasks.size(); ++i)
        if (states[i].readable && (!states[i].writePage || states[i].written))
            ++report.pages;
    report.cancelled = stopped;
    ownMaker.reset(); // joined
    if (!ownAlongside && !stopped)
        makeOwn();

    if (!stopped) {
        for (auto &page : ownPages) {
            const bool written = page.Finish(manifest, problem);
            (page.name == kIndexPage ? report.indexWritten : report.xrefWritten) = written;
        }
        ownPages.clear(); // a page not put in place is dropped here

        // Pages of tasks that are gone: removed when the site made them and
        // they are still as it made them. A folder that could not be listed
        // keeps what the site made in it.
        std::vector<std::string> pages;
        for (const auto &task : tasks)
            pages.push_back(task.page);
        std::sort(pages.begin(), pages.end());
        std::vector<std::string> gone;
        for (const auto &listed : manifest.Entries()) {
            const std::string &path = listed.first;
            if (path == kIndexPage || path == kXrefPage ||
                std::binary_search(pages.begin(), pages.end(), path))
                continue;
            if (std::any_of(listing.unlistedFolders.begin(), listing.unlistedFolders.end(),
                            [&path](const std::string &folder) { return Below(path, folder); }))
                continue;
            gone.push_back(path);
        }
        for (const auto &path : gone) {
            const std::string file = OutPath(request, path);
            const ManifestEntry entry = *manifest.Find(path);
            switch (DecideLeftover(LookAtFile(file, &entry))) {
            case Leftover::Remove: {
                std::error_code ec;
                std::filesystem::remove(FileSystemPath(file), ec);
                if (ec) {
                    problem("Cannot remove file " + file + ": " + ec.message() + ".");
                    continue;
                }
                ++report.removed;
                break;
            }
            case Leftover::Leave:
                progress.Note(file + " was changed since the site made it; left in place.");
                break;
            case Leftover::Forget:
                break;
            }
            manifest.Remove(path);
        }
    }

    if (!(manifest == before)) {
        try {
            MakeFoldersFor(manifestPath);
            // Synced only with the pages: an fsync here would wait for every
            // page written before it.
            AtomicTextWriter writer(manifestPath, request.sync);
            for (const auto &line : manifest.Lines())
                writer.AddLine(line);
            writer.Commit();
        } catch (const QuillonError &e) {
            problem(TextWithReason(e) + ".");
        }
    }
    return report;
}

} // namespace quillon
