#include "core/state/WindowFit.h"

#include <algorithm>

namespace {

// The start of a span of LENGTH placed at START, moved as little as needed to lie within FIRST..FIRST+ROOM.
int placed(int start, int length, int first, int room)
{
    return std::clamp(start, first, first + room - length);
}

} // namespace

namespace WindowFit {

// The saved left and top are where the frame begins; width and height are the client area's.
QRect fitted(const QRect& saved, const QRect& available, const QMargins& frame)
{
    if (available.isEmpty()) {
        return saved;
    }
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const int width = std::clamp(saved.width(), 0, std::max(0, available.width() - frameWidth));
    const int height = std::clamp(saved.height(), 0, std::max(0, available.height() - frameHeight));
    const int left = placed(saved.left(), width + frameWidth, available.left(), available.width());
    const int top = placed(saved.top(), height + frameHeight, available.top(), available.height());
    return {left, top, width, height};
}

} // namespace WindowFit
