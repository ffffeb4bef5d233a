#pragma once
// Drives a modal window from inside its own event loop. After a few seconds it closes whatever is
// left modal, and aborts the run if that does not end the loop: a test never hangs.

#include <QTimer>
#include <QWidget>
#include <functional>

class ModalDriver {
public:
    // `act` runs once, on the first modal window that shows; closing it is up to `act`.
    explicit ModalDriver(std::function<void(QWidget*)> act, int watchdogMs = 5000);
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    bool acted() const { return acted_; }
    bool timedOut() const { return timedOut_; }

    // Closes a dialog or a tk::Window, whichever it is.
    static void close(QWidget* modal);

private:
    std::function<void(QWidget*)> act_;
    QTimer poll_;
    QTimer watchdog_;
    QTimer stuck_;
    bool acted_ = false;
    bool timedOut_ = false;
};
