#include "system/System.h"

namespace quillon {

WriteWay DecideWrite(const TargetFacts &facts) {
    switch (facts.kind) {
    case FileKind::Folder:
        return WriteWay::Folder;
    case FileKind::Device:
    case FileKind::Fifo:
    case FileKind::Socket:
        return WriteWay::Direct;
    case FileKind::Missing:
        return WriteWay::Replace;
    case FileKind::Regular:
        break;
    }
    if (!facts.writable)
        return WriteWay::ReadOnly;
    // A rename gives the path a new file: other links would keep the old one,
    // and an owner or attribute the new file cannot take would be lost.
    if (facts.manyLinks || !facts.ownerKept || !facts.attributesKept)
        return WriteWay::CopyInto;
    return WriteWay::Replace;
}

} // namespace quillon
