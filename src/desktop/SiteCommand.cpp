/*
 * Asks for two folders, turns them and the live setup and keywords into a request and its inputs,
 * and has MakeSite do the work while a modal progress dialog is up. The engine calls back into
 * DialogProgress, which moves the bar, gathers problem texts and passes on the Cancel button's
 * state. Problems are shown once the engine has returned, then either the notice of a stopped run
 * or the offer to open the index. Declining a folder or failing the request check ends the command
 * before anything is made.
 */
#include "desktop/SiteCommand.h"

#include "core/setup/PageSetup.h"
#include "core/setup/SettingsFromSetup.h"
#include "core/site/Site.h"
#include "desktop/platform/Platform.h"
#include "desktop/platform/QtText.h"
#include "system/Paths.h"

#include <QProgressDialog>
#include <QUrl>

#include <algorithm>
#include <thread>
#include <vector>

#ifndef QUILLON_VERSION
#define QUILLON_VERSION "0.0.0"
#endif

namespace quillon {

namespace {

constexpr const char *kTitle = "Make site";
// No more of them in one box than fit on a screen; the rest are counted.
constexpr std::size_t kProblemsShown = 12;

// The engine's progress as the dialog's bar; the dialog's events run at each
// step, so its Cancel button answers while the pages are made.
class DialogProgress : public SiteProgress {
  public:
    explicit DialogProgress(QProgressDialog &dialog) : dialog_(dialog) {}

    void Stage(SiteStage stage, std::size_t total) override {
        switch (stage) {
        case SiteStage::Reading:
            dialog_.setLabelText(QStringLiteral("Reading the tasks..."));
            break;
        case SiteStage::Scanning:
            dialog_.setLabelText(QStringLiteral("Gathering labels and names..."));
            break;
        case SiteStage::Writing:
            dialog_.setLabelText(QStringLiteral("Writing the pages..."));
            break;
        }
        // A stage with nothing to do still gets a maximum of 1, because Qt shows a range of 0 to 0
        // as a busy bar without an end.
        dialog_.setMaximum(static_cast<int>(std::max<std::size_t>(total, 1)));
        dialog_.setValue(0);
    }
    void Step(std::size_t done) override { dialog_.setValue(static_cast<int>(done)); }
    // Only kept here: a message box at this point would hold up the run, so the texts wait until
    // MakeSite has returned.
    void Problem(const std::string &text) override { problems.push_back(text); }
    bool Cancelled() override { return dialog_.wasCanceled(); }

    std::vector<std::string> problems;

  private:
    QProgressDialog &dialog_;
};

std::string SetupText(const PageSetup &setup) {
    std::string text;
    for (const auto &line : setup.SetupLines())
        text += line + "\n";
    return text;
}

std::string Plural(std::size_t n, const char *one, const char *many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

void MakeSiteFromDesktop(QWidget *parent, Platform &platform, const PageSetup &setup,
                         const KeywordList &keywords, const std::string &exeFolder,
                         SiteFolders &folders) {
    const auto tasks = platform.FolderDialog(parent, "Folder of the tasks", folders.tasks);
    if (!tasks)
        return;
    // Stored before the second question, so the task folder is remembered even when the site's
    // folder is then declined.
    folders.tasks = *tasks;
    const auto site = platform.FolderDialog(parent, "Folder of the site", folders.site);
    if (!site)
        return;
    folders.site = *site;

    SiteRequest request;
    request.folder = *tasks;
    request.output = *site;
    // hardware_concurrency may return 0 when the count is unknown; the request then asks for one
    // thread.
    request.threads = std::max(1u, std::thread::hardware_concurrency());
    request.names = LoadXrefNames(exeFolder);
    if (const std::string problem = SiteRequestProblem(request); !problem.empty()) {
        platform.MessageBox(parent, kTitle, problem, MessageIcon::Error, MessageButtons::Ok);
        return;
    }
    SiteInputs inputs;
    inputs.page = PageSettingsFrom(setup);
    inputs.keywords = keywords;
    inputs.setupText = SetupText(setup);
    inputs.version = QUILLON_VERSION;

    QProgressDialog dialog(QStringLiteral("Making the site..."), QStringLiteral("Cancel"), 0, 1,
                           parent);
    dialog.setObjectName(QStringLiteral("SiteProgress"));
    dialog.setWindowTitle(QString::fromLatin1(kTitle));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    // The bar reaches its maximum at the end of a stage, and by default Qt would then reset and
    // hide the dialog; with both off it stays up through the next stage.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setValue(0);
    DialogProgress progress(dialog);
    const SiteReport report = MakeSite(request, inputs, platform, progress);
    // Closing a QProgressDialog counts as cancelling it, so from here on the report, not the
    // dialog, tells whether the run was stopped.
    dialog.close();

    if (!progress.problems.empty()) {
        std::string text;
        for (std::size_t i = 0; i < progress.problems.size() && i < kProblemsShown; ++i)
            text += progress.problems[i] + "\n";
        // With 15 problems the box lists 12 and adds "and 3 more problems."; with 13 it adds "and
        // 1 more problem."
        if (progress.problems.size() > kProblemsShown)
            text +=
                "and " +
                Plural(progress.problems.size() - kProblemsShown, "more problem", "more problems") +
                ".\n";
        text += "The rest of the site was made.";
        platform.MessageBox(parent, kTitle, text, MessageIcon::Warning, MessageButtons::Ok);
    }
    if (report.cancelled) {
        platform.MessageBox(parent, kTitle,
                            "The site was stopped: " + Plural(report.written, "page", "pages") +
                                " written before it stopped stay. The index was not changed.",
                            MessageIcon::Information, MessageButtons::Ok);
        return;
    }
    const std::string index = JoinPath(*site, "index.html");
    // Without an index there is nothing to open, so the command ends with no summary.
    if (!FileExists(index))
        return;
    const std::string summary =
        report.UpToDate()
            ? "The site is up to date: nothing had to be written."
            : "The site is made: " + Plural(report.written, "page", "pages") + " written, " +
                  Plural(report.removed, "page", "pages") + " removed.";
    if (platform.MessageBox(parent, kTitle, summary + "\nOpen index.html?", MessageIcon::Question,
                            MessageButtons::YesNo) == MessageResult::Yes)
        platform.OpenUrl(ToUtf8(QUrl::fromLocalFile(PathToQt(index)).toString(QUrl::FullyEncoded)));
}

} // namespace quillon
