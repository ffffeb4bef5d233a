#include "toolkit/frame.h"

#include <QChildEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <QtMath>

#include "toolkit/picture.h"
#include "toolkit/x11.h"

namespace tk {

FramePictures picturesOf(const Frame& frame) {
    return {frame.i_u->copy(), frame.i_l->copy(), frame.i_r->copy(), frame.i_d->copy()};
}

void showFramePictures(const Frame& frame, const FramePictures& pictures) {
    frame.i_u->setCopy(pictures.i_u);
    frame.i_l->setCopy(pictures.i_l);
    frame.i_r->setCopy(pictures.i_r);
    frame.i_d->setCopy(pictures.i_d);
}

// The window's logical pixel that paints the device pixel: the one that holds its centre.
QPoint DragStrip::logicalPixel(QPoint device) const {
    const qreal scale = window_.devicePixelRatioF();
    return {qFloor((device.x() + 0.5) / scale), qFloor((device.y() + 0.5) / scale)};
}

DragStrip::DragStrip(QWidget& window, int width)
    : QObject(&window), window_(window), width_(width) {
    x11::followPointer();
    window.installEventFilter(this);
    for (QObject* child : window.children())
        watch(child);
}

void DragStrip::watch(QObject* control) {
    auto* widget = qobject_cast<QWidget*>(control);
    if (!widget || widget->isWindow())
        return; // another window's strip is its own
    widget->installEventFilter(this);
    for (QObject* child : widget->children())
        watch(child);
}

bool DragStrip::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ChildAdded) {
        watch(static_cast<QChildEvent*>(event)->child());
        return false;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != &window_)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint screen = mouse->globalPosition().toPoint();
    // On X11 the pointer in device pixels; Qt's own positions may be rounded to logical ones.
    std::optional<x11::Pointer> device = x11::pointerOf(*mouse);
    if (device && device->window != window_.effectiveWinId())
        device.reset();

    if (dragging_) {
        if (type == QEvent::MouseMove) {
            // A drag that began on X11's positions keeps to them: a move Qt made up itself has
            // none, and the next one from X11 places the window.
            if (!deviceOffset_)
                window_.move(screen - dragOffset_);
            else if (device)
                x11::moveWindow(window_, device->root - *deviceOffset_);
        } else if (type == QEvent::MouseButtonRelease) {
            stripButtons_ &= ~mouse->button();
            if (mouse->button() == Qt::LeftButton)
                dragging_ = false;
        }
        return true;
    }
    // A gesture belongs to where its press went: a control pressed outside the strip keeps its
    // moves and its release over the strip, and the strip keeps its own outside it.
    if (type == QEvent::MouseButtonRelease) {
        const bool stripPressed = stripButtons_.testFlag(mouse->button());
        stripButtons_ &= ~mouse->button();
        return stripPressed;
    }
    if (type == QEvent::MouseMove && mouse->buttons() != Qt::NoButton)
        return !(mouse->buttons() & ~stripButtons_);
    const bool inStrip = device ? inCaptionStrip({}, logicalPixel(device->inWindow), width_)
                                : inCaptionStrip(window_.pos(), screen, width_);
    if (type != QEvent::MouseMove)
        stripButtons_.setFlag(mouse->button(), inStrip);
    if (!inStrip)
        return false;
    // The strip is the window's caption: nothing beneath it gets the mouse.
    if (type != QEvent::MouseMove && mouse->button() == Qt::LeftButton) {
        QWindow* handle = window_.windowHandle();
        // Wayland moves windows only by itself; on X11 the system move loses the release.
        if (handle && QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
            handle->startSystemMove())
            return true;
        dragging_ = true;
        dragOffset_ = screen - window_.pos();
        deviceOffset_ = device ? std::optional(device->inWindow) : std::nullopt;
    }
    return true;
}

} // namespace tk
