/*
 * Turns the options of a site run into one request for MakeSite, and the report that comes back
 * into a summary and an exit code. SiteUsageProblem judges the options alone and RunSite does not
 * call it. RunSite fills the request, has it checked, and returns a usage exit code before
 * MakeSite is reached if the names or the request are refused. Messages from every step go to the
 * one err stream.
 */
#include "convert/SiteRun.h"

#include "convert/Output.h"
#include "core/site/Site.h"
#include "system/Errors.h"
#include "system/System.h"

#include <algorithm>
#include <ostream>
#include <thread>

#ifndef QUILLON_VERSION
#define QUILLON_VERSION "0.0.0"
#endif

namespace quillon {

namespace {

// What the site says, as lines on standard error.
class SiteLines : public SiteProgress {
  public:
    SiteLines(std::ostream &err, bool quiet) : err_(err), quiet_(quiet) {}
    void Problem(const std::string &text) override { PrintMessage(err_, text); }
    // Quiet drops notes only; a problem is printed either way.
    void Note(const std::string &text) override {
        if (!quiet_)
            PrintMessage(err_, text);
    }

  private:
    std::ostream &err_;
    bool quiet_;
};

// --xref-names LIST, or XREF.TXT beside the program, or VR, IN and OP.
bool LoadNames(const ConvertOptions &options, XrefNames &names, std::ostream &err) {
    // A list on the command line replaces the file, which is then not read at all; an empty list
    // counts as none given.
    if (!options.xrefNames.empty()) {
        if (const auto bad = names.Assign(XrefNames::SplitList(options.xrefNames))) {
            PrintUsageError(err, "--xref-names: '" + *bad + "' is not a name");
            return false;
        }
        return true;
    }
    try {
        names = LoadXrefNames(options.exeFolder);
        return true;
    } catch (const QuillonError &e) {
        PrintMessage(err, TextWithReason(e) + ".");
        return false;
    }
}

// Only exactly 1 takes the singular: 0 gives "0 pages".
std::string Count(std::size_t n, const char *one, const char *many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

std::string SiteUsageProblem(const ConvertOptions &options) {
    // Without a site folder this reports a problem whatever the other options are, so it is to be
    // asked only when one of the two options was given.
    if (options.site.empty())
        return "--xref-names goes with --site only";
    if (!options.tasks.empty())
        return "--site takes no TASK: the tasks are those of its folder";
    if (options.output.empty())
        return "--site needs -o OUT, the folder of the site";
    if (IsStandardStream(options.output) || DescriptorNamed(options.output))
        return "--site writes a folder; -o cannot be standard output";
    return {};
}

int RunSite(const ConvertOptions &options, const PageSetup &setup, const TaskInputs &inputs,
            std::ostream &err) {
    SiteRequest request;
    request.folder = options.site;
    request.output = options.output;
    // hardware_concurrency may return 0 when the count is unknown; the maximum keeps at least one
    // thread.
    request.threads = options.jobs > 0 ? static_cast<unsigned>(options.jobs)
                                       : std::max(1u, std::thread::hardware_concurrency());
    request.sync = options.sync;
    // LoadNames has already printed the reason, so only the code is returned.
    if (!LoadNames(options, request.names, err))
        return kExitUsage;
    if (const std::string why = SiteRequestProblem(request); !why.empty())
        return PrintUsageError(err, why);

    SiteInputs site;
    site.page = inputs.page;
    site.keywords = inputs.keywords;
    for (const auto &line : setup.SetupLines())
        site.setupText += line + "\n";
    site.version = QUILLON_VERSION;
    MessageLines messages(err);
    SiteLines progress(err, options.quiet);
    const SiteReport report = MakeSite(request, site, messages, progress);
    // A run stopped before any page (no page setup, a broken manifest) has
    // said why already.
    if (!options.quiet && !(report.problems > 0 && report.pages == 0)) {
        if (report.UpToDate()) {
            PrintMessage(err, "site up to date: " + Count(report.pages, "page", "pages"));
        } else {
            // With 1 written, 12 in all and 2 removed: "site made: 1 page written of 12, 2 pages
            // removed".
            std::string summary = "site made: " + Count(report.written, "page", "pages") +
                                  " written of " + std::to_string(report.pages);
            if (report.removed > 0)
                summary += ", " + Count(report.removed, "page", "pages") + " removed";
            if (report.indexWritten)
                summary += ", index written";
            if (report.xrefWritten)
                summary += ", cross-reference written";
            PrintMessage(err, summary);
        }
    }
    // One problem fails the run even when pages were written, and quiet does not change the code.
    return report.problems > 0 ? kExitFailed : kExitOk;
}

} // namespace quillon
