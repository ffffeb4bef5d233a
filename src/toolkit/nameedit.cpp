#include "toolkit/nameedit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QPolygonF>
#include <QValidator>
#include <algorithm>

#include "toolkit/text.h"
#include "toolkit/window.h"

namespace tk {
namespace {

// No control characters either, DEL among them: a name is one line of what shows.
bool storable(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return isAnsi(c) && c.category() != QChar::Other_Control; });
}

// Every change to the text passes here, typed, pasted or dropped; a refused one leaves the text
// as it was, whole.
class AnsiValidator : public QValidator {
public:
    explicit AnsiValidator(NameEdit* edit) : QValidator(edit), edit_(edit) {}
    State validate(QString& input, int&) const override {
        if (storable(input))
            return Acceptable;
        edit_->refuse();
        return Invalid;
    }

private:
    NameEdit* edit_;
};

} // namespace

void NameEdit::refuse() {
    QApplication::beep();
    emit refused();
}

// Made on its own and placed after: made inside its window it would lay out its empty text at
// once in the window's font as the layout stores it, a face at a size that nothing shows.
NameEdit::NameEdit(QWidget* parent) : QLineEdit(nullptr) {
    setParent(parent);
    setMaxLength(15);
    // The edge is drawn here, over the ground the style fills; the text keeps clear of it and of
    // one more pixel at either end.
    setFrame(false);
    setTextMargins(kEdge + 1, kEdge, kEdge + 1, kEdge);
    // The text fills the edit to its edge: the focus ring goes round it, on the frame, whose dark
    // and light parts ask for the white band beside the black.
    setFocusRingOutside(*this, kFocusRingWidth, true);
}

// A 2-px grey edge, light below and right, with mitred corners, each side drawn over the one
// before: bottom, right, top, left.
void NameEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor dark(160, 160, 160);
    const QColor light = dark.lighter();
    const qreal w = width();
    const qreal h = height();
    const qreal e = kEdge;
    auto side = [&](const QColor& c, std::initializer_list<QPointF> corners) {
        p.setBrush(c);
        p.drawPolygon(QPolygonF(QList<QPointF>(corners)));
    };
    side(light, {{0, h}, {e, h - e}, {w - e, h - e}, {w, h}});
    side(light, {{w - e, e}, {w - e, h - e}, {w, h}, {w, 0}});
    side(dark, {{0, 0}, {e, e}, {w - e, e}, {w, 0}});
    side(dark, {{0, 0}, {0, h}, {e, h - e}, {e, e}});
}

// A new font makes the edit lay out its text again, which loads the face at its size: an edit
// that nobody sees yet takes its font when it is shown.
void NameEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange && !isVisible()) {
        fontPending_ = true;
        return;
    }
    QLineEdit::changeEvent(event);
}

// Nothing reaches a hidden edit's text from the keys, and the validator's code need not be read
// in for a dialog nobody has opened.
void NameEdit::showEvent(QShowEvent* event) {
    if (!validator())
        setValidator(new AnsiValidator(this));
    if (fontPending_) {
        fontPending_ = false;
        QEvent fontChange(QEvent::FontChange);
        QLineEdit::changeEvent(&fontChange);
    }
    QLineEdit::showEvent(event);
}

// A dialog being shown sends its control a focus event "from Tab" before its window has the
// keyboard: the edit would select its text and blink its cursor, and, the dialog answered before
// it had the keyboard, go on blinking hidden. Only the focus itself counts.
void NameEdit::focusInEvent(QFocusEvent* event) {
    if (hasFocus())
        QLineEdit::focusInEvent(event);
}

void NameEdit::keyPressEvent(QKeyEvent* event) {
    // Checked whole, before the edit cuts it to what fits.
    if (event->matches(QKeySequence::Paste) && !storable(QApplication::clipboard()->text())) {
        event->accept();
        refuse();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace tk
