// quillon-convert: the command line's entry.
#include "convert/Converter.h"
#include "convert/Output.h"
#include "convert/SiteRun.h"
#include "system/Paths.h"
#include "system/System.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#ifndef QUILLON_VERSION
#define QUILLON_VERSION "0.0.0"
#endif

namespace {

int UsageError(const std::string &text) {
    return quillon::PrintUsageError(std::cerr, text);
}

// Standard output is closed and checked; a failure is the run's failure. A
// reader that went away ends the program quietly, as it ends a filter.
int Finish(quillon::StandardOutput &out, int code, int failed = quillon::kExitFailed) {
    const int error = out.Close();
    if (error == EPIPE)
        quillon::EndByBrokenPipe();
    if (error != 0) {
        quillon::PrintMessage(std::cerr, std::string("write error: ") + std::strerror(error));
        return failed;
    }
    return code;
}

// The options that take a value, by both names.
struct ValuedOption {
    char shortName; // 0: none
    std::string_view longName;
};
constexpr ValuedOption kValuedOptions[] = {
    {0, "--setup"}, {0, "--keywords"},   {0, "--name"},     {'o', "--output"},    {'j', "--jobs"},
    {0, "--site"},  {0, "--xref-names"}, {0, "--annotate"}, {0, "--print-syntax"}};
// The short options that take none, as they may stand before a valued one ("-qo").
constexpr std::string_view kShortFlags = "hiq";

// What each argument is: the program's name, an option, the value of one,
// or a TASK.
enum class ArgumentKind : char { Program, Option, Value, Task };

std::vector<ArgumentKind> ArgumentKinds(const std::vector<std::string> &arguments) {
    std::vector<ArgumentKind> kinds(arguments.size(), ArgumentKind::Option);
    if (!kinds.empty())
        kinds[0] = ArgumentKind::Program;
    bool optionsEnded = false, valueNext = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (valueNext) {
            valueNext = false;
            kinds[i] = ArgumentKind::Value;
            continue;
        }
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            kinds[i] = ArgumentKind::Task;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument.starts_with("--")) {
            valueNext = std::any_of(std::begin(kValuedOptions), std::end(kValuedOptions),
                                    [&](const ValuedOption &o) { return argument == o.longName; });
        } else {
            // A cluster of short options: flags, then perhaps one whose value
            // is the rest of it or, when it stands last, the next argument.
            for (std::size_t k = 1; k < argument.size(); ++k) {
                const char letter = argument[k];
                if (kShortFlags.find(letter) != std::string_view::npos)
                    continue;
                valueNext =
                    k + 1 == argument.size() &&
                    std::any_of(std::begin(kValuedOptions), std::end(kValuedOptions),
                                [letter](const ValuedOption &o) { return o.shortName == letter; });
                break;
            }
        }
    }
    return kinds;
}

// Which arguments name a TASK (not an option, nor the value of one): those
// alone may be patterns for ExpandWildcards, so "--name a*" stays a name.
std::vector<bool> TaskPositions(const std::vector<ArgumentKind> &kinds) {
    std::vector<bool> tasks(kinds.size(), false);
    for (std::size_t i = 0; i < kinds.size(); ++i)
        tasks[i] = kinds[i] == ArgumentKind::Task;
    return tasks;
}

// True when the option stands among the arguments as an option.
bool OptionGiven(const std::vector<std::string> &arguments, const std::vector<ArgumentKind> &kinds,
                 std::string_view option) {
    for (std::size_t i = 0; i < arguments.size(); ++i)
        if (kinds[i] == ArgumentKind::Option && arguments[i] == option)
            return true;
    return false;
}

// An empty value after "=" is refused before the parser sees it, which would
// take the next argument for the value instead. "-o=PATH" and "-j=N" are read
// as "--output=PATH" and "--jobs=N", as the long spelling is, so no file is
// named "=". Returns the option whose value is empty, or an empty text.
std::string SpellValuesOut(std::vector<std::string> &arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::string &argument = arguments[i];
        if (argument == "--")
            break;
        if (argument.starts_with("--")) {
            for (const auto &option : kValuedOptions)
                if (argument.size() == option.longName.size() + 1 &&
                    argument.starts_with(option.longName) && argument.back() == '=')
                    return std::string(option.longName);
            continue;
        }
        if (argument.size() < 2 || argument[0] != '-')
            continue;
        // A cluster of short options: flags, then perhaps one that takes a value.
        for (std::size_t k = 1; k < argument.size(); ++k) {
            const char letter = argument[k];
            if (kShortFlags.find(letter) != std::string_view::npos)
                continue;
            const auto *option =
                std::find_if(std::begin(kValuedOptions), std::end(kValuedOptions),
                             [letter](const ValuedOption &o) { return o.shortName == letter; });
            if (option == std::end(kValuedOptions) || k + 1 == argument.size() ||
                argument[k + 1] != '=')
                break; // the parser reads the rest as it always does
            const std::string value = argument.substr(k + 2);
            if (value.empty())
                return std::string(option->longName);
            std::string spelled = std::string(option->longName) + "=" + value;
            if (k == 1) {
                argument = std::move(spelled);
            } else {
                argument.resize(k);
                arguments.insert(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                 std::move(spelled));
                ++i;
            }
            break;
        }
    }
    return {};
}

} // namespace

int main(int argc, char **argv) {
    using quillon::ConvertMode;
    quillon::OccupyClosedStandardDescriptors();
    quillon::RemoveTemporariesOnSignals("quillon-convert");
    // A write past the file size limit must fail like a full disk, not end the program.
    quillon::FileSizeLimitAsError();
    quillon::StandardStreamsAsBytes();
    quillon::MessagesToConsoleAsText();
    // UTF-8 whatever the system gives, so any file name arrives whole.
    std::vector<std::string> arguments = quillon::ProgramArguments(argc, argv);
    // Before the options are spelled out, while each argument is still the
    // one the command line holds.
    const std::vector<ArgumentKind> kinds = ArgumentKinds(arguments);
    // A run of --check that cannot start could not check the tasks.
    const int failed =
        OptionGiven(arguments, kinds, "--check") ? quillon::kExitNotChecked : quillon::kExitFailed;
    const std::string unmatched = quillon::ExpandWildcards(arguments, TaskPositions(kinds));
    const std::string emptyValue = SpellValuesOut(arguments);
    std::vector<char *> argumentPointers;
    for (auto &argument : arguments)
        argumentPointers.push_back(argument.data());
    quillon::StandardOutput standardOutput; // from here on SIGPIPE is ignored too
    std::ostream &out = standardOutput.Stream();
    if (!emptyValue.empty())
        return Finish(standardOutput, UsageError(emptyValue + ": the value is empty"));
    if (!unmatched.empty()) {
        // As a task that is not there: the run fails, and nothing is done.
        quillon::PrintMessage(std::cerr, unmatched);
        return Finish(standardOutput, failed, failed);
    }
    quillon::ConvertOptions options;
    options.exeFolder = quillon::ExecutableFolder();

    CLI::App app{"Turns motion-controller task files (.TSK) into HTML listings and web pages.",
                 "quillon-convert"};
    app.footer("TASK may be - (standard input); a folder stands for the .TSK files in it.\n"
               "--site: in xref.html a use of NAME(N) is set when it begins a statement (at the "
               "line's start, after a label, THEN or ELSE) and \"=\" follows, or is a statement "
               "of two or more arguments (OP(8,ON)); read otherwise. OUT/.quillon-site lists "
               "every file the site wrote with the hashes of its content and inputs: a rerun "
               "writes only what changed and removes only pages it made that are unchanged.\n"
               "--diff: a unified diff per task that would change, its lines ending as in the "
               "task (a task ending lines in CR alone is shown with LF); patch -p1 or git apply "
               "applies it where the converter ran (an absolute path from /).\n"
               "Exit status: 0 all done; 1 a task failed or a write failed; 2 usage or setup "
               "error. With --check: 0 every task is formatted; 1 a task would change; 2 the "
               "check could not be made (usage, setup, a task unread or holding a NUL byte), "
               "which wins over a change.");
    app.set_version_flag("--version", std::string("quillon-convert ") + QUILLON_VERSION);

    auto *modes = app.add_option_group("Modes", "one of these; --auto when none is given");
    bool autoMode = false, formatMode = false, listingMode = false, pageMode = false,
         printSetup = false;
    modes->add_flag("--auto", autoMode,
                    "format, make the whole page, write TASK with extension .HTML beside it");
    modes->add_flag("--format", formatMode, "format only (to standard output)");
    modes->add_flag("--convert", listingMode, "listing alone, no formatting (to standard output)");
    modes->add_flag("--page", pageMode, "whole page, no formatting (to standard output)");
    modes->add_flag("--print-setup", printSetup,
                    "print the nine setup-file lines of the effective setup; no TASK");
    modes
        ->add_option("--print-syntax", options.syntax,
                     "print a syntax file for editors made from the keyword list: kate "
                     "(KSyntaxHighlighting), vim, vim-ftdetect (Vim's file-type line) or "
                     "textmate (VS Code); no TASK")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"kate", "vim", "vim-ftdetect", "textmate"}));
    auto *siteOpt =
        modes
            ->add_option("--site", options.site,
                         "a site of every task under FOLDER in the folder -o names: a page per "
                         "task, index.html and xref.html, written again only where they change")
            ->type_name("FOLDER");
    modes->require_option(0, 1);

    auto *setupOpt = app.add_option("--setup", options.setupFile,
                                    "load FILE onto the design state (missing FILE: exit 2)")
                         ->type_name("FILE");
    auto *noSetupOpt =
        app.add_flag("--no-setup", options.noSetup,
                     "design state, even when DefaultSetup.THS is beside the program");
    setupOpt->excludes(noSetupOpt);
    auto *keywordsOpt = app.add_option("--keywords", options.keywordsFile,
                                       "keyword list (default KEYWORDS.TXT beside the program)")
                            ->type_name("FILE");
    auto *nameOpt =
        app.add_option("--name", options.name,
                       "name of the task read from standard input, for its page's title, heading "
                       "and download link (default: empty)")
            ->type_name("NAME");
    auto *outputOpt = app.add_option("-o,--output", options.output,
                                     "output file for one TASK, or the site's folder with --site; "
                                     "- is standard output")
                          ->type_name("PATH");
    app.add_flag("-i,--in-place", options.inPlace, "with --format: rewrite each TASK");
    app.add_flag("--check", options.check,
                 "with --format: write nothing, exit 1 if a TASK would change, 2 if one "
                 "could not be checked");
    app.add_flag("--diff", options.diff,
                 "with --format (or --format --check): print a unified diff of each TASK that "
                 "would change, instead of the formatted text");
    app.add_option("--annotate", options.annotate,
                   "with --format (or --format --check): print a mark for each changed part of "
                   "a TASK, as GitHub Actions (github) or GitLab code quality (gitlab) reads it")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"github", "gitlab"}));
    app.add_option("-j,--jobs", options.jobs,
                   "threads: tasks converted at once, or the parts of a single task "
                   "(default: one per core)")
        ->type_name("N")
        ->check(CLI::Validator(
            [](const std::string &value) {
                // Plain decimal digits: no sign, no blank, no "0x" or exponent.
                if (value.empty())
                    return std::string("the value is empty");
                if (!std::all_of(value.begin(), value.end(),
                                 [](char c) { return c >= '0' && c <= '9'; }))
                    return value + " is not a number";
                return std::string();
            },
            ""))
        ->check(CLI::Range(1, 1024));
    app.add_flag("--line-numbers", options.lineNumbers,
                 "with --convert, --page and --auto: a number beside each listing line, never "
                 "part of copied text");
    app.add_flag("--links", options.links,
                 "with --convert, --page and --auto: an anchor L<n> on each listing line, and "
                 "the label after GOTO, GOSUB and CALL linked to the line that defines it");
    app.add_flag("--sync", options.sync,
                 "wait until each output is on the disk before it replaces the earlier file");
    app.add_flag("-q,--quiet", options.quiet, "no progress or summary on standard error");
    auto *xrefOpt =
        app.add_option("--xref-names", options.xrefNames,
                       "with --site: the names the cross-reference indexes, comma-separated "
                       "(default: XREF.TXT beside the program, else VR,IN,OP)")
            ->type_name("LIST");
    app.add_option("TASK", options.tasks, "task files, folders or - for standard input");

    try {
        app.parse(static_cast<int>(argumentPointers.size()), argumentPointers.data());
    } catch (const CLI::ParseError &e) {
        if (e.get_exit_code() != 0)
            return Finish(standardOutput, UsageError(e.what()));
        std::ostringstream ignored;
        quillon::StandardOutputToConsoleAsText(); // the usage or the version: text
        app.exit(e, out, ignored);                // --help or --version, to the checked output
        return Finish(standardOutput, quillon::kExitOk);
    }

    if (formatMode)
        options.mode = ConvertMode::Format;
    else if (listingMode)
        options.mode = ConvertMode::Listing;
    else if (pageMode)
        options.mode = ConvertMode::Page;
    else if (printSetup)
        options.mode = ConvertMode::PrintSetup;
    else if (!options.syntax.empty())
        options.mode = ConvertMode::PrintSyntax;
    else
        options.mode = ConvertMode::Auto;
    (void)autoMode;

    // An empty value names no file; taking it for "not given" would hide a
    // script's empty variable.
    const std::pair<const CLI::Option *, const std::string *> valued[] = {
        {setupOpt, &options.setupFile}, {keywordsOpt, &options.keywordsFile},
        {nameOpt, &options.name},       {outputOpt, &options.output},
        {siteOpt, &options.site},       {xrefOpt, &options.xrefNames}};
    for (const auto &[opt, value] : valued) {
        if (opt->count() > 0 && value->empty())
            return Finish(standardOutput, UsageError(opt->get_name() + ": the value is empty"));
    }
    if (siteOpt->count() > 0 || xrefOpt->count() > 0) {
        if (const std::string why = quillon::SiteUsageProblem(options); !why.empty())
            return Finish(standardOutput, UsageError(why));
    }
    if ((options.inPlace || options.check) && options.mode != ConvertMode::Format)
        return Finish(standardOutput, UsageError("-i and --check go with --format only"));
    const bool printsFile =
        options.mode == ConvertMode::PrintSetup || options.mode == ConvertMode::PrintSyntax;
    if ((options.lineNumbers || options.links) &&
        (options.mode == ConvertMode::Format || printsFile))
        return Finish(
            standardOutput,
            UsageError("--line-numbers and --links go with --convert, --page and --auto"));
    if (options.inPlace && options.check)
        return Finish(standardOutput, UsageError("-i and --check cannot be used together"));
    if (printsFile && !options.tasks.empty())
        return Finish(standardOutput,
                      UsageError(std::string(quillon::ModeName(options.mode)) + " takes no TASK"));
    if (!printsFile && options.tasks.empty() && options.site.empty())
        return Finish(standardOutput, UsageError("no TASK given"));
    if ((options.diff || !options.annotate.empty()) && options.mode != ConvertMode::Format)
        return Finish(standardOutput, UsageError("--diff and --annotate go with --format only"));
    if ((options.diff || !options.annotate.empty()) && (options.inPlace || !options.output.empty()))
        return Finish(standardOutput,
                      UsageError("--diff and --annotate go with neither -i nor -o"));
    if (options.diff && options.annotate == "gitlab")
        return Finish(
            standardOutput,
            UsageError("--annotate gitlab prints a JSON report alone; it goes without --diff"));
    if (!options.output.empty() && (options.inPlace || options.check))
        return Finish(standardOutput, UsageError("-o goes with neither -i nor --check"));
    if (options.inPlace &&
        std::find(options.tasks.begin(), options.tasks.end(), "-") != options.tasks.end())
        return Finish(standardOutput, UsageError("-i cannot rewrite standard input"));
    if (std::count(options.tasks.begin(), options.tasks.end(), "-") > 1)
        return Finish(standardOutput, UsageError("- (standard input) is named more than once"));
    if (nameOpt->count() > 0 &&
        std::find(options.tasks.begin(), options.tasks.end(), "-") == options.tasks.end())
        return Finish(
            standardOutput,
            UsageError("--name names a task read from standard input (-); there is none"));
    // The names of the pages written, never a page or a task itself: text.
    if (!printsFile && !quillon::PrintsTasksToStandardOutput(options))
        quillon::StandardOutputToConsoleAsText();
    return Finish(standardOutput, quillon::RunConverter(options, out, std::cerr),
                  quillon::FailureCode(options));
}
