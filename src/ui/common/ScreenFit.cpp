/*
 * Keeps top-level windows on a screen. FitToArea clamps an inner size and then the frame's
 * position to an available area, and AvailableAreaFor picks the screen that overlaps a rectangle
 * most. FrameOf measures the window's decorations or assumes usual ones. ResizeWithinScreen
 * applies the screen bound once; KeepWithinScreen installs a filter that applies it again on each
 * Show, against the screen of the parent's window.
 */
#include "ui/common/ScreenFit.h"

#include <QEvent>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QRect FitToArea(QRect r, const QRect &available, const QMargins &frame)
{
    const int maxWidth = available.width() - frame.left() - frame.right();
    const int maxHeight = available.height() - frame.top() - frame.bottom();
    // Example: an available area of 1366x728 with a frame of 4, 28, 4, 4 allows at most 1358x696
    // inside, so a request for 1600x900 becomes 1358x696; each side is at least 1 pixel.
    r.setWidth(std::max(1, std::min(r.width(), maxWidth)));
    r.setHeight(std::max(1, std::min(r.height(), maxHeight)));
    const int outerWidth = r.width() + frame.left() + frame.right();
    const int outerHeight = r.height() + frame.top() + frame.bottom();
    // x and y are the frame's top-left, and the clamp uses the outer size, so the right and bottom
    // borders stay inside the area too.
    const int x = std::clamp(r.x(), available.left(), available.left() + available.width() - outerWidth);
    const int y = std::clamp(r.y(), available.top(), available.top() + available.height() - outerHeight);
    r.moveTo(x, y);
    return r;
}

QRect AvailableAreaFor(const QRect &rect)
{
    QScreen *best = nullptr;
    qint64 bestArea = 0;
    for (QScreen *s : QGuiApplication::screens()) {
        const QRect common = s->geometry().intersected(rect);
        // The area is computed in 64 bits so that large rectangles cannot overflow an int.
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = s;
        }
    }
    // With no overlap the primary screen is used, and with no screen at all the rectangle itself
    // comes back.
    if (!best)
        best = QGuiApplication::primaryScreen();
    return best ? best->availableGeometry() : rect;
}

QMargins FrameOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    if (frame != inner)
        return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                frame.bottom() - inner.bottom()};
    // Not framed yet (or never, offscreen): a usual title bar and border.
    return window->isVisible() ? QMargins() : QMargins(4, 28, 4, 4);
}

namespace {

// What the window's inside may take on the screen of its parent window (or
// its own), less `frame`.
QSize RoomFor(const QWidget *window, const QMargins &frame)
{
    // A window with a parent is measured against its parent's top-level window, so a dialog fits
    // the screen its owner is on.
    const QWidget *anchor = window->parentWidget() ? window->parentWidget()->window() : window;
    const QRect available = AvailableAreaFor(anchor->frameGeometry());
    return {available.width() - frame.left() - frame.right(), available.height() - frame.top() - frame.bottom()};
}

class WithinScreen : public QObject {
public:
    // Parented to the window, so the filter is destroyed with it.
    explicit WithinScreen(QWidget *window) : QObject(window), m_window(window) { window->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::Show)
            return false;
        // Shown before the window manager framed it: a usual frame is allowed for.
        const QMargins frame =
            m_window->frameGeometry() != m_window->geometry() ? FrameOf(m_window) : QMargins(4, 28, 4, 4);
        const QSize room = RoomFor(m_window, frame);
        // The minimum size is lowered as well; otherwise resize could not shrink the window below
        // it.
        m_window->setMinimumSize(m_window->minimumSize().boundedTo(room));
        // Only an oversized window is shrunk; a smaller one keeps its size.
        if (m_window->width() > room.width() || m_window->height() > room.height())
            m_window->resize(m_window->size().boundedTo(room));
        // The Show event still goes on to the window.
        return false;
    }

private:
    QWidget *m_window;
};

}  // namespace

void ResizeWithinScreen(QWidget *window, const QSize &wanted)
{
    const QSize room = RoomFor(window, FrameOf(window));
    window->setMinimumSize(window->minimumSize().boundedTo(room));
    window->resize(wanted.boundedTo(room));
}

void KeepWithinScreen(QWidget *window)
{
    new WithinScreen(window);
}
