#pragma once
// A periodic timer. Enabling a disabled timer starts a fresh full period; enabling an enabled one
// changes nothing. Ticks come through the event loop, also under a modal window or minimised.

#include <QTimer>

namespace tk {

// What a window's periodic handler hangs on: the real timer in the program, a stepped one in
// tests.
class Ticker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void setEnabled(bool on) = 0;
    virtual bool enabled() const = 0;

signals:
    void timeout();
};

class Timer : public Ticker {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr, int periodMs = 1000);

    void setEnabled(bool on) override;
    bool enabled() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

} // namespace tk
