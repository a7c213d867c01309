#include "ui/common/WindowPlace.h"

#include "core/state/WindowFit.h"

#include <QApplication>
#include <QEvent>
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

// A window manager frames a window only after it is shown: until then the frame geometry is the client's.
bool isFramed(const QWidget* window)
{
    return window->frameGeometry() != window->geometry();
}

QMargins frameOf(const QWidget* window)
{
    const QRect client = window->geometry();
    const QRect outer = window->frameGeometry();
    return {client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
            outer.bottom() - client.bottom()};
}

// The frame WINDOW has or will have: its own once framed, else that of another framed window of the program,
// since one window manager decorates them alike, else none.
QMargins expectedFrame(const QWidget* window)
{
    if (isFramed(window)) {
        return frameOf(window);
    }
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && isFramed(other)) {
            return frameOf(other);
        }
    }
    return {};
}

// Sets the client rectangle so that the window with FRAME around it lies where the saved place fits the screen.
void place(QWidget* window, const QRect& saved, const QMargins& frame)
{
    const QScreen* screen = screenFor(window, saved);
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect fitted = WindowFit::fitted(saved, available, frame);
    const QRect client(fitted.topLeft() + QPoint(frame.left(), frame.top()), fitted.size());
    if (window->geometry() != client) {
        window->setGeometry(client);
    }
}

// Places a window again once the window manager has framed it, with the frame it really got: a title bar
// taller than expected would otherwise push the window's bottom, or its title bar, off the screen.
class PlaceWhenFramed : public QObject
{
public:
    PlaceWhenFramed(QWidget* window, const QRect& saved, const QMargins& expected)
        : QObject(window)
        , m_window(window)
        , m_saved(saved)
        , m_expected(expected)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        const bool mayBeFramed =
            type == QEvent::Move || type == QEvent::Resize || type == QEvent::Paint || type == QEvent::WindowActivate;
        if (watched == m_window && mayBeFramed && isFramed(m_window)) {
            m_window->removeEventFilter(this);
            // A window the user maximised (or minimised) before its frame came keeps that state.
            const bool sizedByUser =
                m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized);
            if (!sizedByUser && frameOf(m_window) != m_expected) {
                place(m_window, m_saved, frameOf(m_window));
            }
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
    QRect m_saved;
    QMargins m_expected;
};

// Set on a window once its first size is given, so that the user's own size is kept from then on.
constexpr char kFirstSizeGiven[] = "varnadeskFirstSizeGiven";

} // namespace

namespace WindowPlace {

void placeOnScreen(QWidget* window, const QRect& saved)
{
    const QMargins frame = expectedFrame(window);
    place(window, saved, frame);
    if (!isFramed(window)) {
        new PlaceWhenFramed(window, saved, frame);
    }
}

void giveFirstSize(QWidget* window)
{
    if (window->property(kFirstSizeGiven).toBool()) {
        return;
    }
    window->setProperty(kFirstSizeGiven, true);
    // Style sheets change fonts and paddings: the hint counts only once they are applied.
    window->ensurePolished();
    QSize wanted = window->sizeHint();
    if (window->testAttribute(Qt::WA_Resized)) {
        wanted = wanted.expandedTo(window->size());
    }
    const QWidget* anchor = window->parentWidget() ? window->parentWidget()->window() : window;
    const QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QMargins frame = expectedFrame(window);
    const QSize room = screen->availableGeometry().size().shrunkBy(frame);
    window->resize(wanted.boundedTo(room));
}

} // namespace WindowPlace
