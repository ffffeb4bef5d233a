/*
 * Narrows Qt's button to mouse-first use: arrow keys are passed up, other keys keep the button's
 * handling.
 */
#include "toolkit/clickable.h"

#include <QKeyEvent>
#include <QMetaMethod>

namespace tk {

Clickable::Clickable(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
}

bool Clickable::clickable() const {
    // Asked afresh on each call, so a later connect or disconnect counts.
    return isSignalConnected(QMetaMethod::fromSignal(&QAbstractButton::clicked));
}

void Clickable::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    // A button would move the focus with them.
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Left unaccepted, the key goes on to the parent widget.
        event->ignore();
        break;
    default:
        QAbstractButton::keyPressEvent(event);
    }
}

} // namespace tk
