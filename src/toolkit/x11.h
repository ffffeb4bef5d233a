#pragma once
// Window places and pointer positions in device pixels on X11. Qt's window geometry is in logical
// pixels, and at a scale other than 1 a whole logical pixel cannot name every device pixel (at 2
// only even ones); Qt 6.4 also rounds its mouse events' positions to logical pixels.

#include <QPoint>
#include <QRect>
#include <QtGui/qwindowdefs.h>

#include <optional>

class QMouseEvent;
class QScreen;
class QWidget;

namespace tk::x11 {

// Whether the program's windows are X11's; elsewhere the functions below give nothing.
bool active();

// The next three need a top-level window that has its X window (from its first show event on) and
// do nothing before: asking for one with winId() would give the owner's controls X windows of
// their own too.
// The window's X window on the root window.
std::optional<QRect> windowGeometry(const QWidget& window);
// The area of the screen, or of the whole desktop, that the window is on, as the X server has it.
std::optional<QRect> screenArea(const QWidget& window, const QScreen& screen, bool wholeDesktop);
// Puts the window's top-left at `topLeft` on the root window; Qt learns the place from the X
// server as it does a window manager's moves.
void moveWindow(const QWidget& window, QPoint topLeft);

// A press or a move of the pointer, as X11 sent it.
struct Pointer {
    QPoint root;     // on the root window
    QPoint inWindow; // in the X window that X11 sent it to
    WId window;
};
// Watches the pointer's presses and moves from now on, so that pointerOf() can find them.
void followPointer();
// The press or move that Qt delivers as `event`; none for an event Qt made up itself.
std::optional<Pointer> pointerOf(const QMouseEvent& event);

} // namespace tk::x11
