#pragma once

#include <QRect>

class QWidget;

namespace WindowPlace {

// Places the top-level WINDOW at the saved left and top with the saved client width and height, moved and
// shrunk as needed to lie within the available area of the screen the saved place falls on.
void placeOnScreen(QWidget* window, const QRect& saved);

} // namespace WindowPlace
