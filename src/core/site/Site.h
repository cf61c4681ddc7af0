// A site for a folder of tasks: a page for every task, index.html and
// xref.html, made again only where something changed.
//
//   OUT/<path below FOLDER, extension .html>   each task's whole page (as
//       --page makes it, unformatted) with line anchors L<n>, line numbers
//       and label links; RUN NAME and RUN "NAME" link to the page of the
//       task whose file name without extension is NAME (letter case
//       ignored; of several, the one in the same folder, else the first in
//       the tasks' order, see SiteTasks.h). The standard footer's "Back to
//       main Index" leads to OUT/index.html by a relative address.
//   OUT/index.html   the tasks by folder, each with its first remark and
//       its line count (SitePages.h).
//   OUT/xref.html    labels and indexed names, where defined, used, set
//       and read (CrossReference.h has the rules).
//   OUT/.quillon-site   the manifest (SiteManifest.h).
//
// Incremental: a page's inputs are the task's bytes, the effective setup
// (as its file would hold it), the keyword list, the program's version, the
// page's path and the set of the tasks' pages (for the RUN links); the
// index's and the cross-reference's are those of every task and the names
// indexed. A file is written only when its inputs changed or it no longer
// holds what the site wrote (a page: it is missing or its size is not the
// noted one, so a rerun reads no page; the index and the cross-reference
// are read and hashed), and the index and the cross-reference only
// when their content changes. A page whose task is gone is removed only
// when the manifest lists it and it still holds what the site wrote;
// nothing else in OUT is touched. Every file is written atomically
// (AtomicTextWriter).
//
// Use: check the request (SiteRequestProblem) before anything else, then
//
//   SiteRequest request;               // folder, output, threads
//   request.names = LoadXrefNames(exeFolder);   // or XrefNames::Assign
//   if (std::string why = SiteRequestProblem(request); !why.empty()) ...
//   SiteInputs inputs;                 // PageSettingsFrom, the keywords,
//                                      // SetupLines, the version
//   SiteReport report = MakeSite(request, inputs, messages, progress);
//
// The stages come in order (Reading, then Scanning and Writing when there
// is anything to make), each with its number of steps; Step counts them.
// Stopping (SiteProgress::Cancelled) leaves every file whole: a page is
// written whole or not at all.
//
// MakeSite calls messages and progress on the calling thread only, so a
// window may update itself from them; the work runs on request.threads
// threads meanwhile. What one task says (its problem, a header or footer
// file missing) comes in the tasks' order, whatever the threads.
#pragma once

#include "core/Messages.h"
#include "core/keywords/KeywordList.h"
#include "core/page/PageBuilder.h"
#include "core/site/CrossReference.h"

#include <cstddef>
#include <string>

namespace quillon {

struct SiteRequest {
    std::string folder; // FOLDER: its tasks, at any depth
    std::string output; // OUT: the site's folder, made when missing
    XrefNames names = XrefNames::Defaults();
    // Tasks made at once; a single page to make gets them all for its lines.
    unsigned threads = 1;
    bool sync = false; // see AtomicTextWriter
};

struct SiteInputs {
    // The effective setup as the page builder reads it (PageSettingsFrom);
    // the site turns on line numbers and anchors and sets the index link.
    PageSettings page;
    KeywordList keywords;
    // The effective setup as its file would hold it (PageSetup::SetupLines,
    // one after another), and the program's version: inputs of every page.
    std::string setupText;
    std::string version;
};

enum class SiteStage {
    Reading,  // every task is read for its hash (on a first run, also
              // scanned); steps: tasks
    Scanning, // tasks read for labels, index and cross-reference; steps: tasks
    Writing,  // pages written; steps: pages
};

// How the work goes, and the way to stop it. Every call comes on the thread
// that called MakeSite.
class SiteProgress {
  public:
    virtual ~SiteProgress() = default;
    // A stage begins, of total steps.
    virtual void Stage(SiteStage stage, std::size_t total) {
        (void)stage;
        (void)total;
    }
    // done steps of the stage are over.
    virtual void Step(std::size_t done) { (void)done; }
    // Something failed (a task, a folder, a write): one sentence with its
    // full stop. The rest of the site goes on; the report counts it.
    virtual void Problem(const std::string &text) = 0;
    // Something worth knowing that is no failure: a page left in OUT
    // because it was changed since the site wrote it.
    virtual void Note(const std::string &text) { (void)text; }
    // Asked often while tasks run: true stops the run as soon as the tasks
    // under way are done. Pages already written stay and the manifest says
    // so; the index and the cross-reference are left as they were.
    virtual bool Cancelled() { return false; }
};

struct SiteReport {
    std::size_t tasks = 0;   // tasks found in FOLDER
    std::size_t pages = 0;   // tasks with a page that is up to date after the run
    std::size_t written = 0; // pages written in this run
    std::size_t removed = 0; // pages of tasks that are gone, removed
    bool indexWritten = false;
    bool xrefWritten = false;
    std::size_t problems = 0; // calls of SiteProgress::Problem
    bool cancelled = false;
    // Nothing in OUT was written or removed.
    bool UpToDate() const { return written == 0 && removed == 0 && !indexWritten && !xrefWritten; }
};

// Why the request cannot run (a usage error: nothing may be written), or
// empty: FOLDER missing or no folder, OUT not given, OUT a file, OUT equal
// to FOLDER or inside it.
std::string SiteRequestProblem(const SiteRequest &request);

// Makes the site. Without a page setup (PageSetupChosen) it says "Page setup
// missing" through messages, counts a problem and writes nothing.
SiteReport MakeSite(const SiteRequest &request, const SiteInputs &inputs, MessageSink &messages,
                    SiteProgress &progress);

} // namespace quillon
