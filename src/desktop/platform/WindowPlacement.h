// Centring of windows that the window manager frames only after they are
// shown: the frame's size is known a moment later, so a window centred by
// its client area alone sits half a title bar too low or too high.
#pragma once

#include <functional>

class QWidget;

namespace quillon {

// Centres the window's frame on the owner's window, or on the available area
// of the window's screen when there is no owner.
void CentreWindow(QWidget &window, const QWidget *owner = nullptr);

// Runs `then` once the window manager has put its frame around the shown
// window; never, where no frame comes (no window manager).
void WhenFramed(QWidget &window, std::function<void()> then);

// Centres now, and again while the window manager frames and places the
// window, for the half second that takes. For a window that is being shown.
void CentreWhenFramed(QWidget &window, const QWidget *owner = nullptr);

} // namespace quillon
