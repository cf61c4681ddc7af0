// --site FOLDER -o OUT: the converter's side of the core's site (parsing
// what the command line gave, printing what the site says).
#pragma once

#include "convert/Converter.h"
#include "convert/TaskRunner.h"

#include <iosfwd>
#include <string>

namespace quillon {

// The usage rules of --site and --xref-names that the options alone decide:
// empty when they hold.
std::string SiteUsageProblem(const ConvertOptions &options);

// Makes the site; returns the exit code. setup: the effective setup.
int RunSite(const ConvertOptions &options, const PageSetup &setup, const TaskInputs &inputs,
            std::ostream &err);

} // namespace quillon
