#pragma once
// A borderless top-level window built from its stored layout.

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QEventLoop;

namespace tk {

enum class Arrow { Left, Right, Up, Down };

class Window : public QWidget {
    Q_OBJECT
public:
    // Secondary windows pass the main window as owner: they stay above it and off the task bar.
    explicit Window(QWidget* owner = nullptr);

    // The created event, run once by the application after the layout is built.
    virtual void FormCreate() {}

    // Shows the window modally and returns once it has closed; events and timer ticks go on
    // meanwhile.
    void showModal();
    bool isShownModally() const { return modalLoop_ != nullptr; }

    // First showing: centred on the screen (or the whole desktop); later ones leave it in place.
    void showFirst();
    void setCentreOnDesktop(bool onDesktop) { centreOnDesktop_ = onDesktop; }

    // After the layout: fonts to installed faces in pixels, and the size fixed.
    void finishLayout();

    // The control that takes the keyboard focus whenever the window is shown.
    void setActiveControl(QWidget* control) { activeControl_ = control; }

    // Tab and Shift+Tab go round these stops, in this order. A stop of several controls (a board
    // of cells) is one stop: Tab enters it at its current control, the one last focused in it.
    using TabStop = std::vector<QWidget*>;
    void setTabStops(std::vector<TabStop> stops);
    bool isTabStop(const QWidget* control) const;
    // The control at which Tab enters its stop next time.
    void setCurrentControl(QWidget* control);
    // Gives the control the keyboard focus and makes it its stop's current one.
    void focusControl(QWidget* control);

    // The window's FormKeyPress sees each typed character before the focused control does, and
    // keeps it from the control by setting it to 0.
    void setKeyPreview(bool on) { keyPreview_ = on; }

protected:
    // Each showing, before the window first paints.
    virtual void FormShow() {}
    // A character typed while the window itself has the focus (Enter is 13).
    virtual void FormKeyPress(int& key) { (void)key; }
    // An arrow key pressed with no modifier but the keypad's, wherever the focus is in the window,
    // unless the focused control takes arrows itself.
    virtual void FormArrowKey(Arrow arrow) { (void)arrow; }
    // Screen point inside the caption strip: a left press there drags the window.
    virtual bool HitTestCaptionStrip(QPoint screen) const {
        (void)screen;
        return false;
    }

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void placeFirstTime();
    bool previewKey(QObject* watched, QKeyEvent* event);
    std::vector<TabStop>::const_iterator stopOf(const QWidget* control) const;
    // Filters a control and all inside it for the drag strip.
    void watch(QObject* control);

    QEventLoop* modalLoop_ = nullptr;
    QPointer<QWidget> activeControl_;
    std::vector<TabStop> stops_;
    std::vector<QPointer<QWidget>> current_; // by stop
    bool keyPreview_ = false;
    bool placed_ = false;
    bool centreOnDesktop_ = false;
    bool dragging_ = false;
    Qt::MouseButtons stripButtons_; // buttons whose press the strip took
    QPoint dragOffset_;
};

// Whether the control shows that it has the keyboard focus: only once the keyboard has moved the
// focus, until the next mouse press, as desktop toolkits do.
bool showsFocus(const QWidget& control);
// Whether the control is one of its window's tab stops: one a reader may call focusable.
bool isTabStop(const QWidget& control);

// The character a key event types: 13 for Enter, 27 for Escape, else its first text unit; 0 if
// none.
int typedChar(const QKeyEvent* event);
// Offers the typed character to a control's key handler; true when the handler kept it (set it to
// 0), so the control must not take it.
bool handlerKeptKey(const std::function<void(int&)>& handler, QKeyEvent* event);

} // namespace tk
