// The command-line converter: the desktop program's commands for scripts,
// batch jobs and CI, over the Qt-free core.
#pragma once

#include "core/Messages.h"
#include "core/setup/PageSetup.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// --auto, --format, --convert (the listing alone), --page, --print-setup,
// --print-syntax.
enum class ConvertMode { Auto, Format, Listing, Page, PrintSetup, PrintSyntax };

struct ConvertOptions {
    ConvertMode mode = ConvertMode::Auto;
    std::string setupFile;    // --setup
    bool noSetup = false;     // --no-setup
    std::string keywordsFile; // --keywords; empty: KEYWORDS.TXT beside the program
    std::string name;         // --name: page name of the task read from standard input
    std::string output;       // -o; empty: the mode's default
    bool inPlace = false;     // -i with --format
    bool check = false;       // --check with --format
    bool diff = false;        // --diff with --format: a unified diff of each task
    std::string annotate;     // --annotate github|gitlab with --format: CI marks
    int jobs = 0;             // -j; 0: one per core
    bool sync = false;        // --sync: wait for the disk before each rename
    bool quiet = false;       // -q
    bool lineNumbers = false; // --line-numbers
    bool links = false;       // --links
    std::vector<std::string> tasks;
    std::string site;      // --site FOLDER: a site of FOLDER's tasks in the folder -o names
    std::string xrefNames; // --xref-names: the names the site's cross-reference indexes
    std::string syntax;    // --print-syntax: kate, vim, vim-ftdetect or textmate
    std::string exeFolder; // where KEYWORDS.TXT and DefaultSetup.THS are looked for
};

// Exit codes: 0 all done; 1 a task failed or --check found a change; 2 usage
// or setup error. Under --check a task that cannot be checked (unread, a NUL
// byte, a failed write of the diff) is 2 as well, and wins over a change.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNotChecked = 2;

// What the run ends with when something failed: kExitNotChecked under
// --check, else kExitFailed.
int FailureCode(const ConvertOptions &options);

// True with --diff or --annotate: the changes formatting would make are
// printed instead of the formatted tasks.
bool ShowsChanges(const ConvertOptions &options);

const char *ModeName(ConvertMode mode);

// One line on err: "quillon-convert: " and text, its control characters
// escaped (ShownText), so no name can reach the terminal raw.
void PrintMessage(std::ostream &err, std::string_view text);

// A message box of the desktop program becomes one PrintMessage line:
// "TITLE: TEXT".
class MessageLines : public MessageSink {
  public:
    explicit MessageLines(std::ostream &err) : err_(err) {}
    void ShowMessage(const std::string &title, const std::string &text, MessageIcon) override;

  private:
    std::ostream &err_;
};

// A usage error: the message (one line, whatever line breaks text holds),
// then "Run with --help for more information."; returns kExitUsage.
int PrintUsageError(std::ostream &err, std::string_view text);

// The setup every mode runs under: the design state, with --setup FILE loaded
// onto it, or else DefaultSetup.THS beside the program when it is there and
// --no-setup is not given. A --setup file that does not exist or is a folder,
// or a setup that fails to load, is told on err; the caller then ends with
// kExitUsage. A pipe or a process substitution is read like a file.
std::optional<PageSetup> EffectiveSetup(const ConvertOptions &options, std::ostream &err);

// Runs the converter; out is standard output, err standard error. A failed
// write to out stops the run (exit kExitFailed); the caller tells why, once
// out is closed.
int RunConverter(const ConvertOptions &options, std::ostream &out, std::ostream &err);

} // namespace quillon
