#include "ui/common/WindowPlace.h"

#include "core/state/WindowFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// The screen under the middle of the saved place, else the one under its top left corner, else the window's own.
QScreen* screenFor(const QWidget* window, const QRect& saved)
{
    if (QScreen* screen = QGuiApplication::screenAt(saved.center())) {
        return screen;
    }
    if (QScreen* screen = QGuiApplication::screenAt(saved.topLeft())) {
        return screen;
    }
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

} // namespace

namespace WindowPlace {

void placeOnScreen(QWidget* window, const QRect& saved)
{
    const QScreen* screen = screenFor(window, saved);
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect client = window->geometry();
    const QRect outer = window->frameGeometry();
    const QMargins frame(client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
                         outer.bottom() - client.bottom());
    const QRect place = WindowFit::fitted(saved, available, frame);
    window->move(place.topLeft());
    window->resize(place.size());
}

} // namespace WindowPlace
