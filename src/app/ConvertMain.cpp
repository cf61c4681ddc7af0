// quillon-convert: the command line's entry.
#include "app/Converter.h"
#include "platform/Paths.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <csignal>

#ifndef QUILLON_VERSION
// Used only when the build defines no QUILLON_VERSION; --version appends it to a string, so a
// definition from the build must be a quoted string too.
#define QUILLON_VERSION "0.0.0"
#endif

// Parses the arguments, settles on one mode, refuses combinations the parser was not told about,
// then hands over to RunConverter, whose result becomes the exit status.
int main(int argc, char **argv) {
    using quillon::ConvertMode;
    // A write past the file size limit must fail like a full disk, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // The parser keeps references to these fields and to the mode flags below, and fills them
    // during parse; they must stay alive until then, and hold nothing from the command line
    // before.
    quillon::ConvertOptions options;
    options.exeFolder = quillon::ExecutableFolder();

    CLI::App app{"Turns motion-controller task files (.TSK) into HTML listings and web pages.",
                 "quillon-convert"};
    app.footer("TASK may be - (standard input); a folder stands for the .TSK files in it.\n"
               "Exit status: 0 all done; 1 a task failed or --check found a change; "
               "2 usage or setup error.");
    app.set_version_flag("--version", std::string("quillon-convert ") + QUILLON_VERSION);

    auto *modes = app.add_option_group("Modes", "one of these; --auto when none is given");
    bool autoMode = false, formatMode = false, convertMode = false, pageMode = false,
         printSetup = false;
    modes->add_flag("--auto", autoMode,
                    "format, make the whole page, write TASK with extension .HTML beside it");
    modes->add_flag("--format", formatMode, "format only (to standard output)");
    modes->add_flag("--convert", convertMode, "listing alone, no formatting (to standard output)");
    modes->add_flag("--page", pageMode, "whole page, no formatting (to standard output)");
    modes->add_flag("--print-setup", printSetup,
                    "print the nine setup-file lines of the effective setup; no TASK");
    // At most one mode passes the parser: "--page --format" is a usage error, so the order of the
    // mode tests further down never decides between two flags.
    modes->require_option(0, 1);

    auto *setupOpt = app.add_option("--setup", options.setupFile,
                                    "load FILE onto the design state (missing FILE: exit 2)")
                         ->type_name("FILE");
    auto *noSetupOpt = app.add_flag("--no-setup", options.noSetup,
                                    "design state, even when DefaultSetup.THS is beside the program");
    setupOpt->excludes(noSetupOpt);
    app.add_option("--keywords", options.keywordsFile,
                   "keyword list (default KEYWORDS.TXT beside the program)")
        ->type_name("FILE");
    app.add_option("-o,--output", options.output, "output file for one TASK; - is standard output")
        ->type_name("PATH");
    app.add_flag("-i,--in-place", options.inPlace, "with --format: rewrite each TASK");
    app.add_flag("--check", options.check, "with --format: write nothing, exit 1 if a TASK would change");
    // The range is checked while parsing, so 0 or 1025 ends as a usage error; without -j the field
    // keeps the default from ConvertOptions.
    app.add_option("-j,--jobs", options.jobs,
                   "threads: tasks converted at once, or the parts of a single task "
                   "(default: one per core)")
        ->type_name("N")
        ->check(CLI::Range(1, 1024));
    app.add_flag("--sync", options.sync,
                 "wait until each output is on the disk before it replaces the earlier file");
    app.add_flag("-q,--quiet", options.quiet, "no progress or summary on standard error");
    app.add_option("TASK", options.tasks, "task files, folders or - for standard input");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        // --help and --version also arrive here as exceptions. exit() prints the text or the error
        // message and gives 0 for those two; the library's various nonzero codes are folded into
        // the single usage status.
        const int code = app.exit(e);
        return code == 0 ? 0 : quillon::kExitUsage;
    }

    // autoMode needs no test: --auto and no mode flag at all both fall through to the last branch.
    if (formatMode)
        options.mode = ConvertMode::Format;
    else if (convertMode)
        options.mode = ConvertMode::Convert;
    else if (pageMode)
        options.mode = ConvertMode::Page;
    else if (printSetup)
        options.mode = ConvertMode::PrintSetup;
    else
        options.mode = ConvertMode::Auto;
    (void)autoMode;

    // Tested on the settled mode, so "--check TASK" without a mode flag is refused as well, since
    // it means Auto.
    if ((options.inPlace || options.check) && options.mode != ConvertMode::Format) {
        std::cerr << "quillon-convert: -i and --check go with --format only\n";
        return quillon::kExitUsage;
    }
    if (options.inPlace && options.check) {
        std::cerr << "quillon-convert: -i and --check cannot be used together\n";
        return quillon::kExitUsage;
    }
    if (options.mode == ConvertMode::PrintSetup && !options.tasks.empty()) {
        std::cerr << "quillon-convert: --print-setup takes no TASK\n";
        return quillon::kExitUsage;
    }
    // PrintSetup is the one mode that runs without a task; a lone "-" counts as a task and passes.
    if (options.mode != ConvertMode::PrintSetup && options.tasks.empty()) {
        std::cerr << "quillon-convert: no TASK given (see --help)\n";
        return quillon::kExitUsage;
    }
    return quillon::RunConverter(options, std::cout, std::cerr);
}
