// The last step of a CopyInto write (see WriteWay), the same on every
// system: each side's FileTarget.cpp gives its files and calls
// CopyIntoTarget. Internal to the system side.
#pragma once

#include "system/Errors.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quillon {

// Call the hooks SetBeforeCopyHook and SetAfterTruncateHook set, if any.
void CallBeforeCopyHook();
void CallAfterTruncateHook();

// Copies the complete temporary file into the file it stands for, then
// removes it. Throws FileCreateError; once the file was emptied, the error
// names the temporary file, which is kept.
//
// Side is one FileTarget's system side. Its File, an open file closed when it
// goes, gives (each int is 0 or the system's error, as Side's Fail takes it):
//   int Sync()
//   int ReadAt(std::uint64_t offset, char *buffer, std::size_t size,
//              std::size_t &got)              got is 0 at the end
//   int WriteAll(const char *data, std::size_t size)
//   int Close()                               closed even when it fails
// Side has path (as the caller named it), temp (the temporary file's path),
// sync (the bytes must reach the disk), file (the temporary file, open) and:
//   bool KeepTemporary()          an interrupt keeps and names the temporary
//                                 file from now on; false when an interrupt
//                                 is removing it already
//   int OpenTarget(File &target)  the file, opened for writing and emptied
//   void DropSetIds(File &target) set-ID bits only a kept owner may keep
//   void Discard()                closes and removes the temporary file
//                                 (one kept is left when an interrupt has
//                                 named it already)
//   static constexpr int kInterrupted  the error Fail takes for an interrupt
//   std::string Reason(int error)
//   [[noreturn]] void Fail(int error)   discards, throws FileCreateError
template <typename Side> void CopyIntoTarget(Side &side) {
    constexpr std::size_t kBuffer = 1 << 18;
    // The whole new content is safe beside the file before the file is
    // touched.
    if (side.sync)
        if (const int error = side.file.Sync(); error != 0)
            side.Fail(error);
    CallBeforeCopyHook();
    // Before the file is emptied the temporary file becomes the one to keep:
    // from there on an interrupt leaves it and names it.
    if (!side.KeepTemporary())
        side.Fail(Side::kInterrupted); // the program is ending; the file stays untouched
    decltype(side.file) target;
    if (const int error = side.OpenTarget(target); error != 0)
        side.Fail(error);
    // From here the temporary file is the only whole copy: no error removes
    // it.
    const auto lost = [&](int error) {
        target.Close();
        side.file.Close();
        std::string reason = side.Reason(error);
        reason += "; the old content is lost, the whole new content is in " + side.temp;
        side.temp.clear();
        throw FileCreateError(side.path, reason);
    };
    CallAfterTruncateHook();
    side.DropSetIds(target);
    const auto buffer = std::make_unique_for_overwrite<char[]>(kBuffer);
    for (std::uint64_t offset = 0;;) {
        std::size_t got = 0;
        if (const int error = side.file.ReadAt(offset, buffer.get(), kBuffer, got); error != 0)
            lost(error);
        if (got == 0)
            break;
        offset += got;
        if (const int error = target.WriteAll(buffer.get(), got); error != 0)
            lost(error);
    }
    if (side.sync)
        if (const int error = target.Sync(); error != 0)
            lost(error);
    if (const int error = target.Close(); error != 0)
        lost(error);
    side.Discard();
}

} // namespace quillon
