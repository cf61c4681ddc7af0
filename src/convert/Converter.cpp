#include "convert/Converter.h"

#include "convert/Output.h"
#include "convert/RunTasks.h"
#include "convert/SiteRun.h"
#include "core/DataFiles.h"
#include "core/setup/SettingsFromSetup.h"
#include "core/syntax/SyntaxFiles.h"
#include "core/text/TextFile.h"
#include "system/Errors.h"
#include "system/Paths.h"

#include "system/System.h"

#include <iostream>
#include <ostream>

namespace quillon {

namespace {

// The nine lines SaveSetup would write, CR LF after each: to standard output,
// or with -o to a file, written like every other output.
int PrintSetup(const ConvertOptions &options, std::ostream &out, std::ostream &err) {
    std::optional<PageSetup> setup = EffectiveSetup(options, err);
    if (!setup)
        return kExitUsage;
    if (!options.output.empty() && !IsStandardStream(options.output)) {
        try {
            WriteTextLines(options.output, setup->SetupLines());
        } catch (const QuillonError &e) {
            PrintMessage(err, TextWithReason(e) + ".");
            return kExitFailed;
        }
        return kExitOk;
    }
    for (const std::string &line : setup->SetupLines())
        out << line << "\r\n";
    out.flush();
    return out ? kExitOk : kExitFailed;
}

// The keyword list: --keywords FILE, or KEYWORDS.TXT beside the program. A
// missing list beside the program is reported as the desktop program reports
// it, and the tasks run without keywords; a FILE named on the
// command line must be there (a pipe will do, a folder will not).
bool LoadKeywords(const ConvertOptions &options, KeywordList &keywords, std::ostream &err) {
    try {
        if (!options.keywordsFile.empty()) {
            if (IsFolder(options.keywordsFile)) {
                PrintMessage(err, "--keywords: " + options.keywordsFile + " is a folder");
                return false;
            }
            keywords.LoadFromFile(options.keywordsFile);
            return true;
        }
        MessageLines messages(err);
        LoadKeywordFile(options.exeFolder, keywords, messages);
        return true;
    } catch (const QuillonError &e) {
        PrintMessage(err, TextWithReason(e) + ".");
        return false;
    }
}

// A syntax file for editors, made from the effective keyword list: to
// standard output, or with -o to a file, written like every other output.
int PrintSyntax(const ConvertOptions &options, std::ostream &out, std::ostream &err) {
    const std::optional<SyntaxFormat> format = SyntaxFormatNamed(options.syntax);
    if (!format) {
        PrintMessage(err, "--print-syntax: " + options.syntax + " is no syntax format");
        return kExitUsage;
    }
    KeywordList keywords;
    if (!LoadKeywords(options, keywords, err))
        return kExitUsage;
    const std::string text = SyntaxFile(*format, keywords);
    if (!options.output.empty() && !IsStandardStream(options.output)) {
        try {
            AtomicTextWriter writer(options.output, options.sync);
            writer.Write(text);
            writer.Commit();
        } catch (const QuillonError &e) {
            PrintMessage(err, TextWithReason(e) + ".");
            return kExitFailed;
        }
        return kExitOk;
    }
    out << text;
    out.flush();
    return out ? kExitOk : kExitFailed;
}

} // namespace

const char *ModeName(ConvertMode mode) {
    switch (mode) {
    case ConvertMode::Auto:
        return "--auto";
    case ConvertMode::Format:
        return "--format";
    case ConvertMode::Listing:
        return "--convert";
    case ConvertMode::Page:
        return "--page";
    case ConvertMode::PrintSetup:
        return "--print-setup";
    case ConvertMode::PrintSyntax:
        return "--print-syntax";
    }
    return "";
}

int FailureCode(const ConvertOptions &options) {
    return options.check ? kExitNotChecked : kExitFailed;
}

bool ShowsChanges(const ConvertOptions &options) {
    return options.mode == ConvertMode::Format && (options.diff || !options.annotate.empty());
}

void PrintMessage(std::ostream &err, std::string_view text) {
    err << "quillon-convert: " << ShownText(text) << '\n';
}

void MessageLines::ShowMessage(const std::string &title, const std::string &text, MessageIcon) {
    PrintMessage(err_, title + ": " + text);
}

int PrintUsageError(std::ostream &err, std::string_view text) {
    std::string line(text);
    // CLI11 may say it over several lines; here it is one.
    for (char &c : line)
        if (c == '\n')
            c = ' ';
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    PrintMessage(err, line);
    err << "Run with --help for more information.\n";
    return kExitUsage;
}

std::optional<PageSetup> EffectiveSetup(const ConvertOptions &options, std::ostream &err) {
    PageSetup setup(options.exeFolder);
    std::string fileName;
    if (!options.setupFile.empty()) {
        // Unlike the program's own start, a setup named on purpose must be there.
        std::string reason;
        const FileKind kind = KindAt(options.setupFile, &reason);
        if (kind == FileKind::Missing) {
            if (reason.empty())
                PrintMessage(err,
                             "--setup: the setup file " + options.setupFile + " does not exist");
            else
                PrintMessage(err, TextWithReason(FileOpenError(options.setupFile, reason)) + ".");
            return std::nullopt;
        }
        if (kind == FileKind::Folder) {
            PrintMessage(err, "--setup: " + options.setupFile + " is a folder");
            return std::nullopt;
        }
        fileName = options.setupFile;
    } else if (!options.noSetup) {
        // No DefaultSetup.THS is the design state. One that cannot be read,
        // or is no file at all, stops the run as a broken --setup does,
        // rather than make pages unlike those the user set up.
        const std::string defaultSetup = DefaultSetupFile(options.exeFolder);
        try {
            if (DataFileThere(defaultSetup))
                fileName = defaultSetup;
        } catch (const QuillonError &e) {
            PrintMessage(err, TextWithReason(e) + ".");
            return std::nullopt;
        }
    }
    if (!fileName.empty()) {
        try {
            setup.LoadSetup(fileName);
        } catch (const QuillonError &e) {
            PrintMessage(err, TextWithReason(e) + ".");
            return std::nullopt;
        }
    }
    return setup;
}

int RunConverter(const ConvertOptions &given, std::ostream &out, std::ostream &err) {
    // An output that names descriptor 1 (/dev/stdout, /dev/fd/1) is standard
    // output itself: written in order through the checked stream, as "-" is,
    // and never replaced by the name of the file behind it.
    ConvertOptions options = given;
    if (DescriptorNamed(options.output) == 1)
        options.output.assign(1, '-');
    if (options.mode == ConvertMode::PrintSetup)
        return PrintSetup(options, out, err);
    if (options.mode == ConvertMode::PrintSyntax)
        return PrintSyntax(options, out, err);
    const std::optional<PageSetup> setup = EffectiveSetup(options, err);
    if (!setup)
        return kExitUsage;
    TaskInputs inputs;
    inputs.format = FormatSettingsFrom(*setup);
    inputs.page = PageSettingsFrom(*setup);
    // The options add marks to what the setup asks for; they take none away.
    inputs.page.lineNumbers = inputs.page.lineNumbers || options.lineNumbers;
    inputs.page.lineLinks = inputs.page.lineLinks || options.links;
    if (!LoadKeywords(options, inputs.keywords, err))
        return kExitUsage;
    if (!options.site.empty())
        return RunSite(options, *setup, inputs, err);
    // A progress line on the terminal, unless the pages are printed there too.
    const bool progress =
        &err == &std::cerr && IsTerminal(StandardStream::Error) &&
        !(PrintsTasksToStandardOutput(options) && IsTerminal(StandardStream::Output));
    return RunTasks(options, inputs, out, err, progress);
}

} // namespace quillon
