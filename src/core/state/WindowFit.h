#pragma once

#include <QMargins>
#include <QRect>

// Where a window with a saved place and size opens: a saved rectangle that does not fit the screen's
// available area (a smaller screen, another scale factor) is shrunk to that area and moved into it, so
// that no window opens off-screen or taller than the screen. FRAME is what the window system adds around
// the window's client rectangle (title bar and borders), zero when it is not known yet.
namespace WindowFit {

QRect fitted(const QRect& saved, const QRect& available, const QMargins& frame = {});

} // namespace WindowFit
