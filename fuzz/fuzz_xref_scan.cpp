// The site's scan of a task. Input: a comma-separated list of names, a NUL,
// then task text. The one read of the task (ScanTaskText) finds what the
// lines split by the reading rules find one by one, counts them, and takes
// the first remark; a find is a label or one of the names asked for, with an
// index of digits and no leading zero; what follows the first apostrophe
// never changes the finds; a line passed over unwalked holds none.
#include "FuzzSupport.h"
#include "core/site/CrossReference.h"
#include "core/text/TextFile.h"

#include <string>
#include <vector>

namespace {

using namespace quillon;
using fuzzsupport::Check;

bool IsName(const std::string &text) {
    if (text.empty())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '_')))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size) {
    const std::vector<std::string> parts = fuzzsupport::Parts(data, size, 2);
    XrefNames names;
    if (names.Assign(XrefNames::SplitList(parts[0])))
        names = XrefNames::Defaults();
    const std::string path = fuzzsupport::PutFile("task.tsk", parts[1]);
    TaskScan scan;
    {
        TextLineReader reader(path);
        ScanTaskText(reader, names, scan);
    }
    const std::vector<std::string> lines = SplitLines(parts[1]);
    Check(scan.lines == lines.size(), "the scan counts other lines than the reader reads");
    std::size_t mark = 0;
    bool remarkSeen = false;
    std::vector<XrefFind> finds, codeFinds, walked;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string &line = lines[n];
        finds.clear();
        ScanXrefLine(line, names, finds);
        walked.clear();
        ScanXrefLine(line, names, walked, true);
        Check(finds == walked, "a line passed over unwalked held a find");
        codeFinds.clear();
        ScanXrefLine(line.substr(0, line.find('\'')) + "' GOTO x VR(1)=2", names, codeFinds);
        Check(finds == codeFinds, "the remark changed what the line holds");
        for (const auto &find : finds) {
            Check(mark < scan.marks.size(), "the scan found less than the lines hold");
            const auto &key = scan.keys[scan.marks[mark].key];
            Check(scan.marks[mark].line == n + 1 && scan.marks[mark].kind == find.kind &&
                      key.name == find.name && key.index == find.index,
                  "the scan found other things than the lines hold");
            ++mark;
            Check(IsName(find.name), "a find is no name");
            if (find.kind == XrefKind::Set || find.kind == XrefKind::Read) {
                Check(names.Contains(find.name), "an indexed name was not asked for");
                Check(!find.index.empty() && (find.index == "0" || find.index[0] != '0') &&
                          find.index.find_first_not_of("0123456789") == std::string::npos,
                      "an index is no plain number");
            } else {
                Check(find.index.empty(), "a label has an index");
            }
        }
        if (!remarkSeen) {
            const auto remark = RemarkOf(line);
            if (remark && !remark->empty()) {
                Check(scan.firstRemark == *remark, "the first remark is another");
                remarkSeen = true;
            }
        }
    }
    Check(mark == scan.marks.size(), "the scan found more than the lines hold");
    Check(remarkSeen || scan.firstRemark.empty(), "a first remark where there is none");
    return 0;
}
