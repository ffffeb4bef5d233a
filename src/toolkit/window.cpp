#include "toolkit/window.h"

#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "toolkit/application.h"
#include "toolkit/fonts.h"

namespace tk {

Window::Window(QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint) {
    // The drag strip watches this window and its controls, which the layout adds after this.
    installEventFilter(this);
}

void Window::watch(QObject* control) {
    auto* widget = qobject_cast<QWidget*>(control);
    if (!widget || widget->isWindow())
        return; // another window's strip is its own
    widget->installEventFilter(this);
    for (QObject* child : widget->children())
        watch(child);
}

int typedChar(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    default:
        return event->text().isEmpty() ? 0 : event->text().at(0).unicode();
    }
}

bool handlerKeptKey(const std::function<void(int&)>& handler, QKeyEvent* event) {
    int key = typedChar(event);
    if (key == 0 || !handler)
        return false;
    guarded([&] { handler(key); });
    if (key != 0)
        return false;
    event->accept();
    return true;
}

namespace {

// One for the whole program: a player who moves the focus with the keys in one window expects to
// see it in the next.
bool focusCues = false;

void setFocusCues(bool on) {
    if (focusCues == on)
        return;
    focusCues = on;
    if (QWidget* focus = QApplication::focusWidget())
        focus->update();
}

bool movesFocus(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

std::optional<Arrow> arrowOf(const QKeyEvent* event) {
    if (event->modifiers() & ~Qt::KeypadModifier)
        return std::nullopt;
    switch (event->key()) {
    case Qt::Key_Left:
        return Arrow::Left;
    case Qt::Key_Right:
        return Arrow::Right;
    case Qt::Key_Up:
        return Arrow::Up;
    case Qt::Key_Down:
        return Arrow::Down;
    default:
        return std::nullopt;
    }
}

} // namespace

bool showsFocus(const QWidget& control) {
    return focusCues && control.hasFocus();
}

void Window::keyPressEvent(QKeyEvent* event) {
    event->accept();
    if (const std::optional<Arrow> arrow = arrowOf(event)) {
        guarded([&] { FormArrowKey(*arrow); });
        return;
    }
    // A key that a focused control leaves unhandled comes up here; it is not the window's.
    // Previewed, the window has seen it already.
    if (QWidget* focus = focusWidget(); (focus && focus != this) || keyPreview_)
        return;
    int key = typedChar(event);
    if (key != 0)
        guarded([&] { FormKeyPress(key); });
}

void Window::showEvent(QShowEvent* event) {
    guarded([this] { FormShow(); });
    QWidget::showEvent(event);
    if (activeControl_)
        activeControl_->setFocus(Qt::ActiveWindowFocusReason);
}

void Window::setTabStops(std::vector<TabStop> stops) {
    // The controls keep Qt's NoFocus: a click gives none of them the focus, so the mouse player
    // sees none, and the window moves the focus itself. A focus policy would also cost Qt's focus
    // machinery at every start, for players who never press Tab.
    stops_ = std::move(stops);
    current_.assign(stops_.size(), nullptr);
}

bool Window::isTabStop(const QWidget* control) const {
    return stopOf(control) != stops_.end();
}

bool isTabStop(const QWidget& control) {
    const auto* window = qobject_cast<const Window*>(control.window());
    return window && window->isTabStop(&control);
}

std::vector<Window::TabStop>::const_iterator Window::stopOf(const QWidget* control) const {
    return std::find_if(stops_.begin(), stops_.end(), [control](const TabStop& stop) {
        return std::find(stop.begin(), stop.end(), control) != stop.end();
    });
}

void Window::setCurrentControl(QWidget* control) {
    if (auto stop = stopOf(control); stop != stops_.end())
        current_[static_cast<std::size_t>(stop - stops_.begin())] = control;
}

void Window::focusControl(QWidget* control) {
    setCurrentControl(control);
    control->setFocus(Qt::OtherFocusReason);
}

bool Window::focusNextPrevChild(bool next) {
    if (stops_.empty())
        return QWidget::focusNextPrevChild(next);
    const int count = static_cast<int>(stops_.size());
    const auto stop = stopOf(focusWidget());
    const int at = stop != stops_.end() ? static_cast<int>(stop - stops_.begin()) : next ? -1 : 0;
    for (int step = 1; step <= count; ++step) {
        const auto i =
            static_cast<std::size_t>(((at + (next ? step : -step)) % count + count) % count);
        QWidget* entry = current_[i] ? current_[i].data() : stops_[i].front();
        if (entry->isVisible() && entry->isEnabled()) {
            entry->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

bool Window::previewKey(QObject* watched, QKeyEvent* event) {
    // Once, for the control the key is typed at, not again as it goes up to the window.
    QWidget* focus = focusWidget();
    if (!keyPreview_ || watched != (focus ? focus : this))
        return false;
    return handlerKeptKey([this](int& key) { FormKeyPress(key); }, event);
}

void Window::finishLayout() {
    // No window has a border or grip to be resized by, and none may be.
    setFixedSize(size());
    // Layouts store Windows faces in points at 96 dpi; installed faces in pixels keep them
    // independent of the screen and spare the font database a search for stand-ins.
    setFont(layoutFont(font()));
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->testAttribute(Qt::WA_SetFont))
            child->setFont(layoutFont(child->font()));
    }
}

void Window::placeFirstTime() {
    if (placed_)
        return;
    placed_ = true;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = centreOnDesktop_ ? screen->virtualGeometry() : screen->geometry();
    int x = area.x() + qMax(0, (area.width() - width()) / 2);
    int y = area.y() + qMax(0, (area.height() - height()) / 2);
    move(x, y);
}

void Window::showFirst() {
    placeFirstTime();
    show();
    raise();
    activateWindow();
}

void Window::showModal() {
    const Qt::WindowModality modality = windowModality();
    setWindowModality(Qt::ApplicationModal);
    showFirst();
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
    // Closed and hidden now: a later plain showing must not block the other windows.
    setWindowModality(modality);
}

void Window::closeEvent(QCloseEvent* event) {
    event->accept();
    hide();
    if (modalLoop_)
        modalLoop_->quit();
    else if (Application::instance() && Application::instance()->mainWindow() == this)
        QCoreApplication::quit();
}

void Window::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || QApplication::activeWindow() != this)
        return;
    // A Wayland compositor knows nothing of modality: a click on a blocked window activates it,
    // and the keys then go to a window that drops them. Hand the activation back to the modal
    // window, queued: Qt's Wayland plugin asks for the clicked window's activation on the focus
    // change that follows this, and the request made last wins.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == this)
        return;
    QMetaObject::invokeMethod(
        modal,
        [modal] {
            if (QApplication::activeModalWidget() == modal && QApplication::activeWindow() != modal)
                modal->activateWindow();
        },
        Qt::QueuedConnection);
}

bool Window::eventFilter(QObject* watched, QEvent* event) {
    QEvent::Type type = event->type();
    if (type == QEvent::ChildAdded) {
        watch(static_cast<QChildEvent*>(event)->child());
        return false;
    }
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (movesFocus(key))
            setFocusCues(true);
        return previewKey(watched, key);
    }
    if (type == QEvent::FocusIn) {
        if (auto* control = qobject_cast<QWidget*>(watched))
            setCurrentControl(control);
        return false;
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        setFocusCues(false);
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    QPoint screen = mouse->globalPosition().toPoint();

    if (dragging_) {
        if (type == QEvent::MouseMove) {
            move(screen - dragOffset_);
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
    bool inStrip = false;
    guarded([&] { inStrip = HitTestCaptionStrip(screen); });
    if (type != QEvent::MouseMove)
        stripButtons_.setFlag(mouse->button(), inStrip);
    if (!inStrip)
        return false;
    // The strip is the window's caption: nothing beneath it gets the mouse.
    if (type != QEvent::MouseMove && mouse->button() == Qt::LeftButton) {
        QWindow* handle = windowHandle();
        // Wayland moves windows only by itself; on X11 the system move loses the release.
        if (handle && QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
            handle->startSystemMove())
            return true;
        dragging_ = true;
        dragOffset_ = screen - pos();
    }
    return true;
}

} // namespace tk
