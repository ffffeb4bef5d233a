#include "toolkit/label.h"

#include <QMouseEvent>
#include <QPainter>

#include "toolkit/application.h"
#include "toolkit/edge.h"

namespace tk {

Label::Label(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void Label::setAutoSize(bool on) {
    autoSize_ = on;
    if (on)
        adjustSize();
}

void Label::setCaption(const QString& text) {
    setText(text);
    if (autoSize_)
        adjustSize();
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
}

} // namespace tk
