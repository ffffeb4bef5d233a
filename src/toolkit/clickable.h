#pragma once
// What every control that clicks shares: Qt's press, release and cancel of a button, so that a
// left press and a release over the control click it, and Space does with the focus. It takes no
// focus unless its layout gives it a policy, and leaves the arrows to its window.

#include <QAbstractButton>

namespace tk {

class Clickable : public QAbstractButton {
    Q_OBJECT
public:
    explicit Clickable(QWidget* parent = nullptr);

    // Whether anything listens to the click: a reader then calls the control a button or a link.
    bool clickable() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tk
