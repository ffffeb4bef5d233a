#include "toolkit/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include "toolkit/application.h"
#include "toolkit/edge.h"
#include "toolkit/fonts.h"
#include "toolkit/x11.h"

namespace tk {

void finishLayout(QWidget& window) {
    // No window has a border or grip to be resized by, and none may be.
    window.setFixedSize(window.size());
    // Layouts store Windows faces in points at 96 dpi; installed faces in pixels keep them
    // independent of the screen and spare the font database a search for stand-ins.
    window.setFont(layoutFont(window.font()));
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (child->window() == &window && child->testAttribute(Qt::WA_SetFont))
            child->setFont(layoutFont(child->font()));
    }
}

namespace {

// Set on a window that placeFirstTime() centred, until it is centred in device pixels too.
const char* const kCentreExactly = "tamloCentreExactly";

// Rounded down, the odd pixel to the right and below, at every scale as at 1.
QPoint centred(QRect area, QSize size) {
    return area.topLeft() + QPoint(qMax(0, (area.width() - size.width()) / 2),
                                   qMax(0, (area.height() - size.height()) / 2));
}

// On X11, where the logical place can be a device pixel off, the X window goes to the exact one
// once it exists and before it is mapped: in the first show event.
void centreExactly(QWidget& window) {
    const QVariant onDesktop = window.property(kCentreExactly);
    if (!onDesktop.isValid())
        return;
    window.setProperty(kCentreExactly, QVariant());
    QScreen* screen = QGuiApplication::primaryScreen();
    // At scale 1 the logical place is the device one: no round trips to the X server at start.
    if (!screen || window.devicePixelRatioF() == 1)
        return;
    const std::optional<QRect> placed = x11::windowGeometry(window);
    const std::optional<QRect> area = x11::screenArea(window, *screen, onDesktop.toBool());
    if (placed && area)
        x11::moveWindow(window, centred(*area, placed->size()));
}

} // namespace

void placeFirstTime(QWidget& window, bool onDesktop) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (window.testAttribute(Qt::WA_Moved) || !screen)
        return;
    window.move(centred(onDesktop ? screen->virtualGeometry() : screen->geometry(), window.size()));
    if (x11::active())
        window.setProperty(kCentreExactly, onDesktop);
}

bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

namespace {

// One for the whole program: a player who moves the focus with the keys in one window expects to
// see it in the next.
bool keyboardFocus = false;

const char* const kRingOutside = "tamloFocusRingOutside";
const char* const kRingHalo = "tamloFocusRingHalo";
const char* const kRingGrowth = "tamloFocusRingGrowth";

// The ring of a control that draws it outside itself, in its parent's coordinates; null if none.
QRect ringOutside(const QWidget& control) {
    const int margin = control.property(kRingOutside).toInt();
    if (margin <= 0 || !control.parentWidget())
        return {};
    return control.geometry().adjusted(-margin, -margin, margin, margin);
}

bool ringHalo(const QWidget& control) {
    return control.property(kRingHalo).toBool();
}

// How far past its rectangle a control's ring paints: its band, and between whole scales what
// the ring and the band grow by.
int ringReach(const QWidget& control) {
    return (ringHalo(control) ? 2 : 1) * kFocusRingWidth;
}

// Whether `widget` paints before the control and beneath it: an ancestor (Qt counts the control
// as its own), or one stacked under it, or a child of one of those.
bool liesBeneath(const QWidget& widget, const QWidget& control) {
    if (&widget == &control)
        return false;
    if (widget.isAncestorOf(&control))
        return true;
    const QWidget* parent = control.parentWidget();
    const QWidget* sibling = &widget;
    while (sibling && sibling->parentWidget() != parent)
        sibling = sibling->parentWidget();
    if (!sibling || sibling == &control)
        return false;
    const QObjectList& stack = parent->children();
    return stack.indexOf(sibling) < stack.indexOf(&control);
}

// The control and what lies beneath its ring outside it.
void repaintAround(QWidget& control) {
    control.update();
    if (const QRect ring = ringOutside(control); !ring.isNull()) {
        const int reach = ringReach(control);
        control.parentWidget()->update(ring.adjusted(-reach, -reach, reach, reach));
    }
}

void setKeyboardFocus(bool on) {
    if (keyboardFocus == on)
        return;
    keyboardFocus = on;
    if (QWidget* focus = QApplication::focusWidget())
        repaintAround(*focus);
}

} // namespace

void setFocusRingOutside(QWidget& control, int margin, bool halo, RingGrowth growth) {
    control.setProperty(kRingOutside, margin);
    control.setProperty(kRingHalo, halo);
    control.setProperty(kRingGrowth, int(growth));
}

bool hasFocusRingOutside(const QWidget& control) {
    return !ringOutside(control).isNull();
}

void paintFocusRingOn(QObject* receiver, QEvent* event) {
    if (event->type() != QEvent::Paint || !receiver->isWidgetType())
        return;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !showsFocus(*focus))
        return;
    const QRect ring = ringOutside(*focus);
    auto* beneath = static_cast<QWidget*>(receiver);
    if (ring.isNull() || beneath->window() != focus->window() || !liesBeneath(*beneath, *focus))
        return;
    const QRect here(beneath->mapFrom(focus->window(), focus->parentWidget()->mapTo(
                                                           focus->window(), ring.topLeft())),
                     ring.size());
    const int reach = ringReach(*focus);
    if (!here.adjusted(-reach, -reach, reach, reach).intersects(beneath->rect()))
        return;
    QPainter p(beneath);
    drawFocusRing(p, here, ringHalo(*focus), RingGrowth(focus->property(kRingGrowth).toInt()));
}

bool showsFocus(const QWidget& control) {
    return keyboardFocus && control.hasFocus();
}

void followFocusLook(QObject* receiver, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        // Only a control that has the focus: a dialog being shown sends its control a focus
        // event "from Tab" before its window has the keyboard.
        if (receiver->isWidgetType() && static_cast<QWidget*>(receiver)->hasFocus()) {
            switch (static_cast<QFocusEvent*>(event)->reason()) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason:
                setKeyboardFocus(true);
                repaintAround(*static_cast<QWidget*>(receiver));
                break;
            case Qt::MouseFocusReason:
                setKeyboardFocus(false);
                break;
            default:
                break;
            }
        }
        break;
    case QEvent::FocusOut:
        if (receiver->isWidgetType())
            repaintAround(*static_cast<QWidget*>(receiver));
        break;
    case QEvent::KeyPress:
        // The keys that move the focus or a grid's current cell: the player steers with them.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            setKeyboardFocus(true);
            break;
        default:
            break;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        setKeyboardFocus(false);
        break;
    default:
        break;
    }
}

Window::Window() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {}

void Window::showFirst() {
    placeFirstTime(*this);
    show();
    raise();
    activateWindow();
}

void Window::showEvent(QShowEvent* event) {
    centreExactly(*this);
    QWidget::showEvent(event);
}

// The main window's closing ends the program; a window that is not the application's main window
// only hides.
void Window::closeEvent(QCloseEvent* event) {
    event->accept();
    if (Application::instance() && Application::instance()->mainWindow() == this)
        QCoreApplication::quit();
}

// A secondary window is a window of its own, not a dialog to the window system: a compositor then
// neither attaches it to its owner nor places it there.
Dialog::Dialog(QWidget& owner) : QDialog(&owner, Qt::Window | Qt::FramelessWindowHint) {}

void Dialog::setVisible(bool visible) {
    if (visible) {
        placeFirstTime(*this, centreOnDesktop_);
    } else if (isVisible() && devicePixelRatioF() != 1) {
        // Shown again, Qt puts the window back on its logical place, which can be a device pixel
        // off on X11 at a scale other than 1: it goes back where the player left it.
        if (const std::optional<QRect> placed = x11::windowGeometry(*this))
            leftAt_ = {pos(), placed->topLeft()};
    }
    const bool hadKeyboard = !visible && isActiveWindow();
    QDialog::setVisible(visible);
    if (visible) {
        if (leftAt_ && leftAt_->logical == pos())
            x11::moveWindow(*this, leftAt_->device);
        leftAt_.reset();
        raise();
        activateWindow();
    }
    // Without a window manager the X server hands the keyboard of a closed window to the root
    // window, where no key does anything: the owner takes it back.
    if (hadKeyboard && QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (QWidget* owner = parentWidget(); owner && owner->isVisible())
            owner->window()->activateWindow();
    }
}

void Dialog::showEvent(QShowEvent* event) {
    centreExactly(*this);
    guarded([this] { FormShow(); });
    if (activeControl_)
        activeControl_->setFocus(Qt::ActiveWindowFocusReason);
    QDialog::showEvent(event);
}

void Dialog::FormKeyPress(QKeyEvent* event) {
    event->ignore();
}

void Dialog::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    guarded([&] { FormKeyPress(event); });
}

} // namespace tk
