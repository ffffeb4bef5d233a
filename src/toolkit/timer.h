#pragma once
// A periodic timer. Enabling a disabled timer starts a fresh full period; enabling an enabled one
// changes nothing. Ticks come through the event loop, also under a modal window or minimised.

#include <QTimer>
#include <functional>

namespace tk {

class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr, int periodMs = 1000);

    void setEnabled(bool on);
    bool enabled() const { return timer_.isActive(); }

    std::function<void()> onTimer;

private:
    QTimer timer_;
};

} // namespace tk
