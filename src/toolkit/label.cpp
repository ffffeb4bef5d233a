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
}

void LinkLabel::showEvent(QShowEvent* event) {
    fit_.shown(*this);
    Clickable::showEvent(event);
}

StaticText::StaticText(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAutoFillBackground(true);
}

// The counters are given their text every second; the one that did not change is not drawn
// again.
void StaticText::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    update();
}

void StaticText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawFrame(&p);
    // No indent: the caption runs right up to the border.
    style()->drawItemText(&p, contentsRect(),
                          Qt::AlignRight | Qt::AlignVCenter | Qt::TextExpandTabs |
                              Qt::TextForceLeftToRight,
                          palette(), isEnabled(), text_, foregroundRole());
    drawEdge(p, rect(), Edge::Sunken);
}

} // namespace tk
