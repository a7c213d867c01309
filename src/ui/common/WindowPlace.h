#pragma once

#include <QRect>

class QWidget;

namespace WindowPlace {

// Places the top-level WINDOW with its frame at the saved left and top and the saved client width and height,
// moved and shrunk as needed to lie within the available area of the screen the saved place falls on. A window
// manager frames a window only once it is shown: until then the frame of another window of the program stands
// in, and the window is placed again with its own frame when it has one.
void placeOnScreen(QWidget* window, const QRect& saved);

// Before a window's first showing: the size that shows all its fields at their natural size (its size hint,
// or the size it was given when larger), no larger than the available area of its screen less the frame.
// Later showings keep the size the user left.
void giveFirstSize(QWidget* window);

} // namespace WindowPlace
