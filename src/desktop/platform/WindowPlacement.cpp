#include "desktop/platform/WindowPlacement.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace quillon {

namespace {
constexpr int kFrameChecks = 20;
constexpr int kFrameCheckMs = 25;

// The frame as the window system reports it now. The widget's own
// frameGeometry() keeps the frame it last heard of, which a window shown again
// (or framed just after a resize) may never update.
QMargins FrameMargins(const QWidget &window) {
    const QWindow *handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

QRect FrameGeometry(const QWidget &window) {
    return window.geometry().marginsAdded(FrameMargins(window));
}

bool Framed(const QWidget &window) {
    return !FrameMargins(window).isNull();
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
        area = FrameGeometry(*owner->window());
    else if (const QScreen *screen = window.screen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    // The client area is placed: where the frame lies around it is the
    // window system's business, and it is known here.
    const QMargins margins = FrameMargins(window);
    const QSize frame = window.size().grownBy(margins);
    const QPoint client(area.x() + (area.width() - frame.width()) / 2 + margins.left(),
                        area.y() + (area.height() - frame.height()) / 2 + margins.top());
    window.setGeometry(QRect(client, window.size()));
}

void WhenFramed(QWidget &window, std::function<void()> then) {
    // Without a window manager there is no frame to wait for: the checks
    // simply run out.
    QTimer::singleShot(0, &window, [target = QPointer<QWidget>(&window), then = std::move(then)] {
        CheckFrame(target, then, kFrameChecks);
    });
}

namespace {
// Centres the window again whenever it is found framed otherwise or placed
// elsewhere than where it was last centred: the window manager frames the
// window a moment after it is shown, and may place a new window by its own
// rule as it maps it. Only for the short while this takes; later moves are
// the user's.
void KeepCentred(QPointer<QWidget> window, QPointer<const QWidget> owner, QRect placed,
                 QMargins frame, int checksLeft) {
    if (!window || !window->isVisible())
        return;
    if (window->geometry() != placed || FrameMargins(*window) != frame) {
        CentreWindow(*window, owner);
        placed = window->geometry();
        frame = FrameMargins(*window);
    }
    if (checksLeft > 0)
        QTimer::singleShot(kFrameCheckMs, window,
                           [=] { KeepCentred(window, owner, placed, frame, checksLeft - 1); });
}
} // namespace

void CentreWhenFramed(QWidget &window, const QWidget *owner) {
    CentreWindow(window, owner);
    QTimer::singleShot(0, &window,
                       [target = QPointer<QWidget>(&window), from = QPointer<const QWidget>(owner),
                        placed = window.geometry(), frame = FrameMargins(window)] {
                           KeepCentred(target, from, placed, frame, kFrameChecks);
                       });
}

} // namespace quillon
