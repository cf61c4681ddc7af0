/*
 * Holds two process-wide hooks called around the emptying of a copy's target; a null hook is
 * skipped.
 */
#include "system/CopyInto.h"
#include "system/System.h"

#include <atomic>

namespace quillon {

namespace {

std::atomic<void (*)()> beforeCopyHook{nullptr};
std::atomic<void (*)()> afterTruncateHook{nullptr};

} // namespace

void SetBeforeCopyHook(void (*hook)()) {
    beforeCopyHook = hook;
}

void CallBeforeCopyHook() {
    // A single load, so the pointer tested is the one called.
    if (auto hook = beforeCopyHook.load())
        hook();
}

void SetAfterTruncateHook(void (*hook)()) {
    afterTruncateHook = hook;
}

void CallAfterTruncateHook() {
    if (auto hook = afterTruncateHook.load())
        hook();
}

} // namespace quillon
