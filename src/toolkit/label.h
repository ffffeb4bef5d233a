#pragma once
// Text controls: a label that can be clicked and sizes itself to its text, and a static text
// with a sunken border and a right-aligned caption that ends at the border. Both show plain
// text, never markup, and show the focus when they have it; Space and Enter click a label.

#include <QLabel>
#include <functional>

namespace tk {

class Label : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
public:
    explicit Label(QWidget* parent = nullptr);
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    void setCaption(const QString& text);
    // The line after another label, which a reader hears as the whole text: this one says
    // nothing of its own and a reader does not meet it.
    void setContinuing(const QLabel* previous) { continuing_ = previous; }
    const QLabel* continuing() const { return continuing_; }

    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitText();

    const QLabel* continuing_ = nullptr;
    bool autoSize_ = false;
    bool fitPending_ = false;
    bool pressed_ = false;
};

class StaticText : public QLabel {
    Q_OBJECT
public:
    explicit StaticText(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace tk
