#pragma once
// Text controls: a label that sizes itself to its text, a line of text that clicks as a link does,
// and a static text with a sunken border and a right-aligned caption that ends at the border.
// All show plain text, never markup; the link and the static text show the focus when they have
// it.

#include <QLabel>

#include "toolkit/clickable.h"

namespace tk {

// Sizes a control to its text once it is shown: measuring loads the face at its size, and a
// control that nobody sees yet has its window's fonts only by then.
class TextFit {
public:
    bool on() const { return on_; }
    void set(QWidget& control, bool on) {
        on_ = on;
        fit(control);
    }
    void fit(QWidget& control) {
        pending_ = on_ && !control.isVisible();
        if (on_ && !pending_)
            control.adjustSize();
    }
    void shown(QWidget& control) {
        if (pending_) {
            pending_ = false;
            control.adjustSize();
        }
    }

private:
    bool on_ = false;
    bool pending_ = false;
};

class Label : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
public:
    explicit Label(QWidget* parent = nullptr);
    bool autoSize() const { return fit_.on(); }
    void setAutoSize(bool on) { fit_.set(*this, on); }
    void setCaption(const QString& text);
    // The line after another label, which a reader hears as the whole text: this one says
    // nothing of its own and a reader does not meet it.
    void setContinuing(const QLabel* previous) { continuing_ = previous; }
    const QLabel* continuing() const { return continuing_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    const QLabel* continuing_ = nullptr;
    TextFit fit_;
};

// Drawn and sized as a label of the same text and font; its ground is the window colour.
class LinkLabel : public Clickable {
    Q_OBJECT
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
public:
    explicit LinkLabel(QWidget* parent = nullptr);
    bool autoSize() const { return fit_.on(); }
    void setAutoSize(bool on) { fit_.set(*this, on); }
    void setCaption(const QString& text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TextFit fit_;
};

// Drawn as a label of the same plain text, with no indent or margin, would draw it. Not a label: a
// label that takes the focus lays its text out as a document, which draws it otherwise.
class StaticText : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit StaticText(QWidget* parent = nullptr);
    QString text() const { return text_; }
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace tk
