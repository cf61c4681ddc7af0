#include "desktop/platform/Bitmaps.h"

#include <QFile>

// The pictures live in a static library; naming the resource's initialiser
// here keeps the linker from dropping them.
static void InitQuillonResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(quillon);
        return true;
    }();
    (void)done;
}

namespace quillon {

QImage LoadBitmapResource(const QString &name) {
    InitQuillonResources();
    // The resources carry no file extension; the reader knows a BMP by its
    // first bytes.
    return QImage(QStringLiteral(":/bitmaps/") + name, "BMP");
}

QIcon ProgramIcon() {
    InitQuillonResources();
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/quillon.png"));
    icon.addFile(QStringLiteral(":/icons/quillon-128.png"));
    return icon;
}

} // namespace quillon
