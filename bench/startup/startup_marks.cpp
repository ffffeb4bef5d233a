#include "startup_marks.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <dlfcn.h>

namespace startup_marks {
namespace {

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double last = -1;

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // The frame reaches the screen once the paint handlers have all run and the
            // backing store has been flushed, which happens before the next posted events.
            QTimer::singleShot(0, [] {
                mark("first paint");
                // The probe library, when preloaded, reports what it counted up to here.
                using Report = void (*)();
                if (auto report =
                        reinterpret_cast<Report>(dlsym(RTLD_DEFAULT, "tamlo_probe_report")))
                    report();
                std::fflush(stderr);
            });
        }
        (void)watched;
        return false;
    }

private:
    bool seen_ = false;
};

} // namespace

void mark(const char* step) {
    const double t = nowMs();
    if (last < 0)
        std::fprintf(stderr, "main_at %.3f\n", t);
    else
        std::fprintf(stderr, "mark %s|%.3f\n", step, t - last);
    last = t;
}

void watchFirstPaint(QWidget& window) {
    static FirstPaint filter;
    window.installEventFilter(&filter);
}

} // namespace startup_marks
