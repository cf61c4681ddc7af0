// The tasks of a site's folder and where their pages go.
//
// Every file under the folder, at any depth, whose extension is .TSK in any
// letter case is a task (links to files count; links to folders are not
// followed, so no loop can arise). The tasks are ordered by folder, the
// folders by the bytes of their path below the folder (the top folder
// first), and the tasks of one folder by the bytes of their names.
//
// A task's page is its path below the folder with the extension .html
// ("sub/demo.tsk" gives "sub/demo.html"), the file name's letter case kept.
// Paths here use "/" between folders on every system.
#pragma once

#include "core/page/ListingMarks.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillon {

struct SiteTask {
    std::string relative; // below the folder: "sub/demo.tsk"
    std::string folder;   // "sub"; empty for the top folder
    std::string fileName; // "demo.tsk"
    std::string stem;     // "demo"
    std::string page;     // below OUT: "sub/demo.html"
    // The task may have no page in this run (RefuseClashes), and why, a
    // whole sentence (empty for those told of with another).
    bool refused = false;
    std::string failure;
};

struct SiteListing {
    std::vector<SiteTask> tasks;
    // Folders below the top that could not be listed ("sub"), and the
    // message for each: "Cannot open folder X: REASON."
    std::vector<std::string> unlistedFolders;
    std::vector<std::string> folderMessages;
};

// The tasks of folder. Folders that cannot be read are noted, and the
// listing goes on with the others.
SiteListing ListSiteTasks(const std::string &folder);

// The pages the site writes beside the tasks' pages, in OUT's top folder.
inline constexpr std::string_view kIndexPage = "index.html";
inline constexpr std::string_view kXrefPage = "xref.html";

// Marks the tasks whose pages would be one file on a system that ignores
// letter case (Windows), or the index or cross-reference page, or a folder
// of other pages: none of a group is made. folder is how tasks are named in
// the messages (the folder as the user gave it).
void RefuseClashes(std::vector<SiteTask> &tasks, const std::string &folder);

// The address of page `to` from page `from` (both below OUT), each folder
// name and the file name percent-encoded: "../other/a.html".
std::string RelativeAddress(std::string_view from, std::string_view to);

// Where RUN NAME leads on the page of one task: the page of the task whose
// stem is NAME (letter case ignored); of several, the one in the same
// folder, else the first in the tasks' order. Refused tasks are left
// out.
class SiteTaskLinks {
  public:
    explicit SiteTaskLinks(const std::vector<SiteTask> &tasks);
    // The links of the page of tasks[from].
    class From : public TaskLinks {
      public:
        From(const SiteTaskLinks &links, std::size_t from) : links_(links), from_(from) {}
        std::string AddressOf(std::string_view name) const override;

      private:
        const SiteTaskLinks &links_;
        std::size_t from_;
    };
    // The task NAME leads to from tasks[from]; tasks.size() when none.
    std::size_t TargetOf(std::string_view name, std::size_t from) const;

  private:
    const std::vector<SiteTask> &tasks_;
    std::unordered_map<std::string, std::vector<std::size_t>> byStem_; // folded stem
};

} // namespace quillon
