#include "desktop/platform/WindowPlacement.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace quillon {

namespace {
constexpr int kFrameChecks = 20;
constexpr int kFrameCheckMs = 25;

bool Framed(const QWidget &window) {
    return window.frameGeometry().size() != window.size();
}

void CheckFrame(QPointer<QWidget> window, std::function<void()> then, int checksLeft) {
    if (!window || !window->isVisible())
        return;
    if (Framed(*window)) {
        then();
        return;
    }
    if (checksLeft > 0)
        QTimer::singleShot(kFrameCheckMs, window, [window, then = std::move(then), checksLeft] {
            CheckFrame(window, then, checksLeft - 1);
        });
}
} // namespace

void CentreWindow(QWidget &window, const QWidget *owner) {
    QRect area;
    if (owner && owner->window()->isVisible())
        area = owner->window()->frameGeometry();
    else if (const QScreen *screen = window.screen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    const QSize frame = window.frameGeometry().size();
    window.move(area.x() + (area.width() - frame.width()) / 2,
                area.y() + (area.height() - frame.height()) / 2);
}

void WhenFramed(QWidget &window, std::function<void()> then) {
    // Without a window manager there is no frame to wait for: the checks
    // simply run out.
    QTimer::singleShot(0, &window, [target = QPointer<QWidget>(&window), then = std::move(then)] {
        CheckFrame(target, then, kFrameChecks);
    });
}

void CentreWhenFramed(QWidget &window, const QWidget *owner) {
    CentreWindow(window, owner);
    WhenFramed(window,
               [target = QPointer<QWidget>(&window), from = QPointer<const QWidget>(owner)] {
                   if (target)
                       CentreWindow(*target, from);
               });
}

} // namespace quillon
