// The manifest of a site: OUT/.quillon-site, a text file that lists every
// file the site wrote, one a line, with the hash of its content, the hash of
// the inputs it was made from, and its size:
//
//   quillon-site 1
//   <content hash> <inputs hash> <size> <path below OUT>
//
// Hashes are sixteen hex digits (ContentHash). In the path "%", control
// bytes and DEL are written as "%" and two hex digits. The manifest decides,
// by content hashes and never by modification times, what a new run writes
// and what it may remove: a file is rewritten when its inputs changed or it
// no longer holds what the site wrote; a file the manifest does not list is
// never touched.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

inline constexpr std::string_view kManifestName = ".quillon-site";

struct ManifestEntry {
    std::uint64_t content = 0;
    std::uint64_t inputs = 0;
    std::uint64_t size = 0;
    bool operator==(const ManifestEntry &) const = default;
};

class SiteManifest {
  public:
    // The lines of a manifest file. Returns false when they are no manifest
    // (the first line is not the heading); lines that cannot be read are
    // skipped.
    bool Parse(const std::vector<std::string> &lines);
    std::vector<std::string> Lines() const;

    const ManifestEntry *Find(const std::string &path) const;
    void Set(const std::string &path, const ManifestEntry &entry) { entries_[path] = entry; }
    void Remove(const std::string &path) { entries_.erase(path); }
    const std::map<std::string, ManifestEntry> &Entries() const { return entries_; }
    bool operator==(const SiteManifest &) const = default;

  private:
    std::map<std::string, ManifestEntry> entries_; // by path below OUT
};

// What stands at a listed file's path now.
struct FileOnDisk {
    bool present = false; // a regular file is there
    bool same = false;    // and holds the bytes the manifest notes (size and content hash)
};

// Looks at path for the file entry describes. With read, same means the
// bytes hash as noted (the file is read only when its size is the noted
// one); without, that the size is the noted one, which is what a rerun asks
// of every page, so that a site of a thousand pages is checked without
// reading them.
FileOnDisk LookAtFile(const std::string &path, const ManifestEntry *entry, bool read = true);

// Whether a file made from `inputs` must be written: the manifest does not
// list it, it was made from other inputs, or it no longer holds what the
// site wrote.
bool MustWrite(const ManifestEntry *entry, std::uint64_t inputs, const FileOnDisk &disk);

// Whether a file whose new content hashes to `content` must be written,
// whatever its inputs: only when the bytes differ from those on the disk.
bool ContentDiffers(const ManifestEntry *entry, std::uint64_t content, const FileOnDisk &disk);

// A file the manifest lists but the site no longer makes.
enum class Leftover {
    Remove, // it still holds what the site wrote
    Forget, // it is gone already
    Leave,  // someone changed it since: left where it is, and forgotten
};
Leftover DecideLeftover(const FileOnDisk &disk);

} // namespace quillon
