#include "toolkit/timer.h"

namespace tk {

Timer::Timer(QObject* parent, int periodMs) : Ticker(parent) {
    timer_.setInterval(periodMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Ticker::timeout);
}

void Timer::setEnabled(bool on) {
    if (!on)
        timer_.stop();
    else if (!timer_.isActive()) // start() on a running timer would restart its period
        timer_.start();
}

} // namespace tk
