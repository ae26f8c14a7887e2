#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// A window's frame position and inner size moved and shrunk, in that order,
// until the frame lies inside `available` (a screen's area without its
// panels). `frame` is what the window manager adds around the inner size.
QRect FitToArea(QRect frameTopLeftInnerSize, const QRect &available, const QMargins &frame);

// The available area of the screen that holds most of `rect` (the primary
// screen when none does).
QRect AvailableAreaFor(const QRect &rect);

// The frame a top-level widget has, or a usual title bar and border while it
// has none yet (before it is first shown).
QMargins FrameOf(const QWidget *window);

// Resizes a top-level widget to `wanted` or less, so that it fits the screen
// it opens on, and keeps its minimum size within that screen as well.
void ResizeWithinScreen(QWidget *window, const QSize &wanted);

// Each time `window` is shown, its size is bounded to the screen its parent
// window is on (a dialog made for a desktop opens whole on a netbook too).
void KeepWithinScreen(QWidget *window);
