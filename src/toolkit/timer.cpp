#include "toolkit/timer.h"

#include "toolkit/application.h"

namespace tk {

Timer::Timer(QObject* parent, int periodMs) : QObject(parent) {
    timer_.setInterval(periodMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (onTimer)
            guarded(onTimer);
    });
}

void Timer::setEnabled(bool on) {
    if (!on)
        timer_.stop();
    else if (!timer_.isActive()) // start() on a running timer would restart its period
        timer_.start();
}

} // namespace tk
