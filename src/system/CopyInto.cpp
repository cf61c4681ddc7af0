#include "system/CopyInto.h"
#include "system/System.h"

#include <atomic>

namespace quillon {

namespace {

std::atomic<void (*)()> beforeCopyHook{nullptr};

} // namespace

void SetBeforeCopyHook(void (*hook)()) {
    beforeCopyHook = hook;
}

void CallBeforeCopyHook() {
    if (auto hook = beforeCopyHook.load())
        hook();
}

} // namespace quillon
