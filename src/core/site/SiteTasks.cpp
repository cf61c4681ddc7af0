/*
 * Lists the tasks below a folder, gives each the path of its page, and works out the links between
 * pages. ListSiteTasks walks the folders and sorts what it found; RefuseClashes then marks the
 * tasks whose pages cannot stand beside the others. SiteTaskLinks must be built after that,
 * because its constructor leaves out the refused tasks, and it names tasks by their position in
 * the list. Folders that cannot be read are noted in the listing and do not end the walk.
 */
#include "core/site/SiteTasks.h"

#include "core/page/PageBuilder.h"
#include "system/Paths.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

namespace quillon {

namespace {

// Changes the letters a to z and nothing else, whatever the locale; names that differ in the case
// of other letters stay different.
std::string FoldAscii(std::string_view text) {
    std::string folded(text);
    for (char &c : folded)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return folded;
}

// The last dot counts, so "a.b.tsk" is a task. A file named just ".tsk" is not, which keeps the
// stem from being empty.
bool HasTskExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot != std::string_view::npos && dot > 0 && FoldAscii(name.substr(dot)) == ".TSK";
}

std::string Joined(std::string_view folder, std::string_view name) {
    return folder.empty() ? std::string(name) : std::string(folder) + "/" + std::string(name);
}

std::vector<std::string_view> Parts(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        // For the last part slash is npos, and substr cuts the huge length down to the rest. The
        // parts are views, so path must outlive them.
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string_view::npos)
            return parts;
        start = slash + 1;
    }
}

void ListFolder(const std::string &root, const std::string &relative, SiteListing &listing) {
    const std::string path = relative.empty() ? root : JoinPath(root, relative);
    std::error_code ec;
    std::filesystem::directory_iterator it(FileSystemPath(path), ec);
    std::vector<std::string> folders;
    // A failed open or a failed step sets ec and ends the loop; the tasks and folders met before
    // it are kept.
    for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string name = PathText(it->path().filename());
        // A folder, not a link to one. The kind the listing gave is taken
        // where it gave one, so most entries cost no look of their own.
        std::error_code kindEc;
        // is_directory follows links, so links are ruled out first: one that leads to a folder
        // above would make the walk go round in circles.
        const bool link = it->is_symlink(kindEc);
        if (!kindEc && !link && it->is_directory(kindEc) && !kindEc) {
            folders.push_back(name);
            continue;
        }
        if (!HasTskExtension(name))
            continue;
        // A task whose kind cannot be told is taken, so that reading it
        // says what is wrong.
        std::error_code fileEc;
        if (!(it->is_regular_file(fileEc) || fileEc))
            continue;
        SiteTask task;
        task.folder = relative;
        task.fileName = name;
        task.relative = Joined(relative, name);
        task.stem = name.substr(0, name.rfind('.'));
        task.page = Joined(relative, task.stem + ".html");
        listing.tasks.push_back(std::move(task));
    }
    if (ec) {
        listing.unlistedFolders.push_back(relative);
        listing.folderMessages.push_back("Cannot open folder " + path + ": " + ec.message() + ".");
    }
    for (const auto &folder : folders)
        ListFolder(root, Joined(relative, folder), listing);
}

} // namespace

SiteListing ListSiteTasks(const std::string &folder) {
    SiteListing listing;
    ListFolder(folder, {}, listing);
    // A directory is listed in no set order, so sorting makes runs repeatable. It also brings each
    // folder's tasks together, as WriteSiteIndex needs, with those of the top folder first.
    std::stable_sort(listing.tasks.begin(), listing.tasks.end(),
                     [](const SiteTask &a, const SiteTask &b) {
                         if (a.folder != b.folder)
                             return a.folder < b.folder;
                         return a.fileName < b.fileName;
                     });
    return listing;
}

void RefuseClashes(std::vector<SiteTask> &tasks, const std::string &folder) {
    const auto shown = [&folder](const SiteTask &task) { return JoinPath(folder, task.relative); };
    std::map<std::string, std::vector<std::size_t>> byPage;
    std::set<std::string> pageFolders;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const std::string folded = FoldAscii(tasks[i].page);
        byPage[folded].push_back(i);
        // Notes every folder above the page: "A/B/C.HTML" gives "A" and "A/B". The folders of
        // refused tasks count as well.
        for (std::size_t slash = folded.find('/'); slash != std::string::npos;
             slash = folded.find('/', slash + 1))
            pageFolders.insert(folded.substr(0, slash));
    }
    const std::string index = FoldAscii(kIndexPage), xref = FoldAscii(kXrefPage);
    for (const auto &[page, group] : byPage) {
        const SiteTask &first = tasks[group.front()];
        if (group.size() > 1) {
            std::string names;
            for (std::size_t k = 0; k < group.size(); ++k) {
                // Three names read "a, b and c".
                if (k > 0)
                    names += k + 1 == group.size() ? " and " : ", ";
                names += shown(tasks[group[k]]);
            }
            const std::string text =
                names + (group.size() == 2 ? " would both write the page " + first.page +
                                                 " (letter case aside); neither is made."
                                           : " would all write the page " + first.page +
                                                 " (letter case aside); none is made.");
            for (const std::size_t k : group)
                tasks[k].refused = true; // told with the first
            tasks[group.front()].failure = text;
            continue;
        }
        // The whole path is compared, so an index.tsk in a subfolder keeps its page; one directly
        // in the site's folder does not.
        if (page == index || page == xref || pageFolders.count(page) > 0)
            tasks[group.front()].refused = true;
        if (page == index || page == xref)
            tasks[group.front()].failure = shown(first) + " would write the page " + first.page +
                                           ", which is the site's own; not made.";
        else if (pageFolders.count(page) > 0)
            tasks[group.front()].failure = shown(first) + " would write the page " + first.page +
                                           ", a folder of other pages; not made.";
    }
}

std::string RelativeAddress(std::string_view from, std::string_view to) {
    const auto fromParts = Parts(from), toParts = Parts(to);
    // Folders in common, the file names aside.
    std::size_t common = 0;
    // The + 1 keeps the file names out of the comparison, so a page's address from itself is its
    // file name and not empty. From "a/b/x.html" to "a/c/y.html" one folder is common; one step up
    // and the remaining parts give "../c/y.html".
    while (common + 1 < fromParts.size() && common + 1 < toParts.size() &&
           fromParts[common] == toParts[common])
        ++common;
    std::string address;
    for (std::size_t k = common; k + 1 < fromParts.size(); ++k)
        address += "../";
    for (std::size_t k = common; k < toParts.size(); ++k) {
        if (k > common)
            address += '/';
        // Encoded part by part, so the slashes between parts never pass through PercentEncode.
        address += PercentEncode(toParts[k]);
    }
    return address;
}

// Positions are added in rising order, so the front of each list is the first task with that stem.
SiteTaskLinks::SiteTaskLinks(const std::vector<SiteTask> &tasks) : tasks_(tasks) {
    for (std::size_t i = 0; i < tasks.size(); ++i)
        if (!tasks[i].refused)
            byStem_[FoldAscii(tasks[i].stem)].push_back(i);
}

// Returns the number of tasks when none has the name, which AddressOf turns into an empty address.
// from must be a valid position, as its folder is read without a check.
std::size_t SiteTaskLinks::TargetOf(std::string_view name, std::size_t from) const {
    if (byStem_.empty())
        return tasks_.size();
    const auto found = byStem_.find(FoldAscii(name));
    if (found == byStem_.end())
        return tasks_.size();
    for (const std::size_t candidate : found->second)
        if (tasks_[candidate].folder == tasks_[from].folder)
            return candidate;
    return found->second.front();
}

std::string SiteTaskLinks::From::AddressOf(std::string_view name) const {
    const std::size_t target = links_.TargetOf(name, from_);
    if (target >= links_.tasks_.size())
        return {};
    return RelativeAddress(links_.tasks_[from_].page, links_.tasks_[target].page);
}

} // namespace quillon
