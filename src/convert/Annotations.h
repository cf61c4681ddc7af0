// Marks for CI: the hunks formatting would change, told in the form a CI
// service turns into marks on a pull or merge request.
#pragma once

#include "core/text/LineDiff.h"

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace quillon {

enum class AnnotationFormat { None, GitHub, GitLab };

// "github", "gitlab"; None for anything else.
AnnotationFormat AnnotationFormatNamed(std::string_view name);

// GitHub Actions' workflow command for one hunk of path:
// "::error file=PATH,line=N,endLine=M,title=...::MESSAGE" and a line break.
std::string GitHubAnnotation(std::string_view path, const DiffHunk &hunk);

// One finding of GitLab's code-quality report, on a line of its own with no
// line break inside: {"description": ..., "check_name": ..., "fingerprint":
// ..., "severity": ..., "location": {"path": ..., "lines": {"begin": N,
// "end": M}}}. JsonArray joins these lines into the report.
std::string GitLabFinding(std::string_view path, const DiffHunk &hunk);

// The text as a JSON string, quotes included. Bytes that are no UTF-8 become
// U+FFFD, so the report stays valid JSON whatever the file names hold.
std::string JsonString(std::string_view text);

// A stream over out that turns the lines written to it, one JSON value each,
// into one JSON array: "[", the values separated by commas, "]". Close ends
// the array ("[]" when nothing was written).
class JsonArray : private std::streambuf, public std::ostream {
  public:
    explicit JsonArray(std::ostream &out);
    // Ends the array; false when out failed.
    bool Close();

  private:
    int overflow(int c) override;
    std::streamsize xsputn(const char *s, std::streamsize n) override;
    bool Put(std::string_view bytes);

    std::ostream &out_;
    bool lineStart_ = true;
    bool any_ = false;
};

} // namespace quillon
