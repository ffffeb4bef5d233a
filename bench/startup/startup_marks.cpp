// Timing marks around a Qt program's own main(), linked in with -Wl,--wrap=main so that the
// program's source knows nothing of them. Each mark prints to stderr the time since the one before
// it: main entered (its clock time, "main_at"), the Qt platform started (Qt's start-up routines run
// at the end of the application object's construction), the first window shown, and that window's
// first paint once the event loop has flushed it.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <dlfcn.h>

namespace {

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double last = -1;

void mark(const char* step) {
    const double t = nowMs();
    if (last < 0)
        std::fprintf(stderr, "main_at %.3f\n", t);
    else
        std::fprintf(stderr, "mark %s|%.3f\n", step, t - last);
    last = t;
}

void firstPaintDone() {
    mark("first paint");
    // The probe library, when preloaded, reports what it counted up to here.
    using Report = void (*)();
    if (auto report = reinterpret_cast<Report>(dlsym(RTLD_DEFAULT, "tamlo_probe_report")))
        report();
    std::fflush(stderr);
}

// Sees every event of the program's thread: the first window's Show and Paint.
class FirstWindow : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType() || !static_cast<QWidget*>(watched)->isWindow())
            return false;
        if (event->type() == QEvent::Show && !shown_) {
            shown_ = true;
            mark("until the first window is shown");
        } else if (event->type() == QEvent::Paint && shown_ && !painted_) {
            painted_ = true;
            // The frame reaches the screen once the paint handlers have all run and the backing
            // store has been flushed, which happens before the next posted events.
            QTimer::singleShot(0, firstPaintDone);
        }
        return false;
    }

private:
    bool shown_ = false;
    bool painted_ = false;
};

void platformStarted() {
    mark("Qt platform start");
    static FirstWindow watch;
    QCoreApplication::instance()->installEventFilter(&watch);
}

} // namespace

extern "C" int __real_main(int argc, char** argv);

extern "C" int __wrap_main(int argc, char** argv) {
    mark("main");
    qAddPreRoutine(platformStarted);
    return __real_main(argc, argv);
}
