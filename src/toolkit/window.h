#pragma once
// The program's borderless top-level windows, built from their stored layouts: the main window,
// whose closing ends the program, and the dialogs that it shows modally over itself.

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "toolkit/edge.h"

class QKeyEvent;

namespace tk {

// After a layout: fonts to installed faces in pixels, and the size fixed.
void finishLayout(QWidget& window);
// Centres the window on the screen, or on the whole desktop, unless it was placed already: by an
// earlier showing, or by the player, who may have dragged it. On X11 the first show event puts it
// on the exact device pixel.
void placeFirstTime(QWidget& window, bool onDesktop = false);

// Enter, on the main keys or on the keypad.
bool isEnter(const QKeyEvent* event);

// Whether the control shows that it has the keyboard focus: only after a focus change that Qt
// tells came from the keys, or a key that steers (Tab, Shift+Tab, an arrow), until the mouse is
// pressed or the mouse moves the focus, as desktop toolkits do. A move the program makes itself, or
// the return to a window, keeps the look as it was.
bool showsFocus(const QWidget& control);
// What showsFocus() follows; the application passes every event by.
void followFocusLook(QObject* receiver, QEvent* event);
// A control whose own pixels leave no room for its focus ring: the ring lies `margin` pixels
// outside it (with the white band beyond, on a ground that runs from dark to light), drawn by the
// widgets beneath, to which the application passes every paint event once they have painted.
void setFocusRingOutside(QWidget& control, int margin, bool halo = false,
                         RingGrowth growth = RingGrowth::Outwards);
bool hasFocusRingOutside(const QWidget& control);
void paintFocusRingOn(QObject* receiver, QEvent* event);

class Window : public QWidget {
    Q_OBJECT
public:
    Window();

    // The created event, run once by the application after the layout is built.
    virtual void FormCreate() {}

    // Shown centred the first time, and given the keyboard.
    void showFirst();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// Stays above its owner, off the task bar, and is only ever shown modally.
class Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Dialog(QWidget& owner);

    void setCentreOnDesktop(bool onDesktop) { centreOnDesktop_ = onDesktop; }
    // The control that takes the keyboard focus whenever the window is shown.
    void setActiveControl(QWidget* control) { activeControl_ = control; }

    // First showing centred; later ones where the window was left.
    void setVisible(bool visible) override;

protected:
    // Each showing, before the window first paints.
    virtual void FormShow() {}
    // A key that the focused control left; Escape never comes here, it closes nothing.
    virtual void FormKeyPress(QKeyEvent* event);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<QWidget> activeControl_;
    bool centreOnDesktop_ = false;
    // Where the window was hidden: Qt's place and the X window's, in device pixels.
    struct Place {
        QPoint logical;
        QPoint device;
    };
    std::optional<Place> leftAt_;
};

} // namespace tk
