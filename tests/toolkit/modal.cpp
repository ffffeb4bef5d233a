/*
 * Three timers share the work, and they fire only while an event loop runs, such as the one a
 * modal window blocks in. The poll looks for that window and hands it over; the watchdog keeps
 * running afterwards, so a window that `act` leaves open still gets closed.
 */
#include "modal.h"

#include <QApplication>
#include <QDialog>
#include <utility>

ModalDriver::ModalDriver(std::function<void(QWidget*)> act, int watchdogMs) : act_(std::move(act)) {
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || acted_)
            return;
        // Set before the call, because `act` may run an event loop of its own.
        acted_ = true;
        poll_.stop();
        act_(modal);
    });
    watchdog_.setSingleShot(true);
    watchdog_.setInterval(watchdogMs);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
        timedOut_ = true;
        poll_.stop();
        // Modal windows can be stacked, so closing repeats; ten tries bound it if one refuses to
        // go.
        for (int i = 0; i < 10; ++i) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                break;
            close(modal);
        }
        stuck_.start();
    });
    // Still waiting a second after everything modal was closed: the loop will never end.
    stuck_.setSingleShot(true);
    stuck_.setInterval(1000);
    QObject::connect(&stuck_, &QTimer::timeout,
                     [] { qFatal("a modal loop went on after its window was closed"); });
    poll_.start();
    watchdog_.start();
}

void ModalDriver::close(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}
