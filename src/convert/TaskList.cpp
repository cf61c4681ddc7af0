#include "convert/TaskList.h"

#include "convert/Output.h"
#include "core/keywords/KeywordList.h"
#include "system/Paths.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace quillon {

namespace {

bool HasTskExtension(const std::filesystem::path &path) {
    const std::string ext = PathText(path.extension());
    return ext.size() == 4 && FoldCase(ext) == ".TSK";
}

// Which name of which folder a path is: one text for every spelling of the
// name ("a.tsk", "./a.tsk", "sub/../a.tsk", through a folder named on the
// command line). A link or a hard link is a name of its own, with a page of
// its own.
std::string NameIdentity(const std::string &path) {
    const std::size_t start = FileNameStart(path);
    const std::string name = path.substr(start);
    if (name.empty() || name == "." || name == "..")
        return FileIdentity(path);
    const std::string folder = start == 0 ? std::string(".") : path.substr(0, start);
    return FileIdentity(folder) + '\0' + name;
}

} // namespace

std::vector<TaskItem> ExpandTasks(const std::vector<std::string> &named) {
    std::vector<TaskItem> items;
    // A task named again, by another spelling or through its folder, is the
    // task already taken: it is converted once, where it was named first.
    std::unordered_set<std::string> taken;
    const auto take = [&items, &taken](std::string path, std::string failure) {
        if (IsStandardStream(path) || taken.insert(NameIdentity(path)).second)
            items.push_back({std::move(path), std::move(failure)});
    };
    for (const auto &name : named) {
        if (IsStandardStream(name) || !IsFolder(name)) {
            take(name, {});
            continue;
        }
        std::vector<std::string> found;
        std::error_code ec;
        std::filesystem::directory_iterator it(FileSystemPath(name), ec);
        for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
            if (!HasTskExtension(it->path()))
                continue;
            // A task whose kind cannot be told is taken, so that opening it
            // says what is wrong.
            std::error_code fileEc;
            if (it->is_regular_file(fileEc) || fileEc)
                found.push_back(PathText(it->path()));
        }
        if (ec)
            take(name, "Cannot open folder " + name + ": " + ec.message() + ".");
        std::sort(found.begin(), found.end());
        for (auto &task : found)
            take(std::move(task), {});
    }
    return items;
}

std::vector<std::optional<std::string>> RefusedOutputs(const ConvertOptions &options,
                                                       const std::vector<TaskItem> &items,
                                                       const StandardFiles &standard) {
    std::vector<std::optional<std::string>> refused(items.size());
    std::vector<std::string> inputs(items.size());            // the identity of each task read
    std::unordered_map<std::string, std::size_t> firstReader; // identity -> first task
    std::vector<std::optional<std::string>> outputs(items.size());
    // The file standard output is, when the run writes there.
    const std::string printedInto =
        WritesToStandardOutput(options) ? standard.output : std::string();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].failure.empty())
            continue;
        const std::string &task = items[i].path;
        const bool standardInput = IsStandardStream(task);
        const std::string read = standardInput ? standard.input : FileIdentity(task);
        if (!standardInput) {
            inputs[i] = read;
            firstReader.emplace(inputs[i], i);
        }
        if (!printedInto.empty() && read == printedInto) {
            refused[i] = (standardInput ? std::string("standard input") : task) +
                         ": standard output is the task itself";
            continue;
        }
        if (!standardInput) {
            if (std::string why = DeviceNameReason(task); !why.empty()) {
                refused[i] = task + ": " + why;
                continue;
            }
        }
        outputs[i] = OutputOf(options, task);
    }
    // An output that is a task of this run; rewriting in place is the one
    // case where the output is meant to be the task itself.
    std::map<std::string, std::vector<std::size_t>> writers;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!outputs[i])
            continue;
        const std::string output = FileIdentity(*outputs[i]);
        if (!options.inPlace) {
            if (output == inputs[i]) {
                refused[i] = items[i].path + ": would overwrite the task itself";
                continue;
            }
            const auto other = firstReader.find(output);
            if (other != firstReader.end()) {
                refused[i] = items[i].path + ": would overwrite " + items[other->second].path +
                             ", a task of this run";
                continue;
            }
        }
        writers[output].push_back(i);
    }
    // Two or more tasks, one file: none of them runs.
    for (const auto &[identity, group] : writers) {
        if (group.size() < 2)
            continue;
        std::string names;
        for (std::size_t k = 0; k < group.size(); ++k) {
            if (k > 0)
                names += k + 1 == group.size() ? " and " : ", ";
            names += items[group[k]].path;
        }
        const std::string &file = *outputs[group.front()];
        refused[group.front()] =
            names + (group.size() == 2 ? " would both write " + file + "; neither is converted"
                                       : " would all write " + file + "; none is converted");
        for (std::size_t k = 1; k < group.size(); ++k)
            refused[group[k]] = std::string();
    }
    return refused;
}

} // namespace quillon
