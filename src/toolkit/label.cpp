#include "toolkit/label.h"

#include <QPainter>
#include <QStyle>

#include "toolkit/edge.h"
#include "toolkit/window.h"

namespace tk {

namespace {

// A label's own alignment, with which it lays out and draws a plain text.
constexpr Qt::Alignment kLabelAlignment = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

Label::Label(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void Label::setCaption(const QString& text) {
    setText(text);
    fit_.fit(*this);
}

void Label::showEvent(QShowEvent* event) {
    fit_.shown(*this);
    QLabel::showEvent(event);
}

LinkLabel::LinkLabel(QWidget* parent) : Clickable(parent) {
    setForegroundRole(QPalette::WindowText);
    setBackgroundRole(QPalette::Window);
}

void LinkLabel::setCaption(const QString& text) {
    setText(text);
    fit_.fit(*this);
}

QSize LinkLabel::sizeHint() const {
    return fontMetrics()
        .boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::TextExpandTabs, text())
        .size();
}

void LinkLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    style()->drawItemText(&p, rect(),
                          kLabelAlignment | Qt::TextExpandTabs | Qt::TextForceLeftToRight,
                          palette(), isEnabled(), text(), foregroundRole());
    if (showsFocus(*this))
        drawFocusRect(p, rect());
}

void LinkLabel::showEvent(QShowEvent* event) {
    fit_.shown(*this);
    Clickable::showEvent(event);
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
