#include "toolkit/label.h"

#include <QMouseEvent>
#include <QPainter>

#include "toolkit/application.h"
#include "toolkit/edge.h"
#include "toolkit/window.h"

namespace tk {

Label::Label(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void Label::setAutoSize(bool on) {
    autoSize_ = on;
    fitText();
}

void Label::setCaption(const QString& text) {
    setText(text);
    fitText();
}

// Measuring loads the face at its size: a label that nobody sees yet waits until it is shown,
// by which time its window has its fonts.
void Label::fitText() {
    fitPending_ = autoSize_ && !isVisible();
    if (autoSize_ && !fitPending_)
        adjustSize();
}

void Label::showEvent(QShowEvent* event) {
    if (fitPending_) {
        fitPending_ = false;
        adjustSize();
    }
    QLabel::showEvent(event);
}

void Label::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
    bool click = pressed_ && event->button() == Qt::LeftButton &&
                 rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && onClick)
        guarded(onClick);
    QLabel::mouseReleaseEvent(event);
}

void Label::keyPressEvent(QKeyEvent* event) {
    if (!clickedByKey(onClick, event))
        QLabel::keyPressEvent(event);
}

void Label::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (showsFocus(*this)) {
        QPainter p(this);
        drawFocusRect(p, rect());
    }
}

StaticText::StaticText(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    // No indent: the caption runs right up to the border.
    setIndent(0);
    setMargin(0);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAutoFillBackground(true);
}

void StaticText::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    QPainter p(this);
    drawEdge(p, rect(), Edge::Sunken);
    // Inside the edge, clear of the caption that runs up to it.
    if (showsFocus(*this))
        drawFocusRect(p, rect().adjusted(2, 2, -2, -2));
}

// Nothing in it can be selected, so it takes the focus without the text control a label makes
// for selecting: Qt 6.11 tells a screen reader that control's text as the label's own, and a
// named label has none to tell.
void StaticText::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
}

} // namespace tk
