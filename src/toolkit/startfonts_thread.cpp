#include <QFontDatabase>
#include <QStringList>
#include <condition_variable>
#include <fontconfig/fontconfig.h>
#include <mutex>
#include <stop_token>
#include <thread>

#include "toolkit/startfonts.h"

namespace tk::startfonts {

namespace {

// The first face asked for waits on two steps that need little else: fontconfig reads its
// configuration and caches, which needs no display, and Qt lists the installed faces, which needs
// the application object. A thread takes them beside the start, the first while the display is
// reached, the second while the windows are built.
class FontsFound {
public:
    void start() {
        thread_ = std::jthread([this](std::stop_token stop) {
            FcInit();
            std::unique_lock lock(mutex_);
            configured_ = true;
            changed_.notify_all();
            if (!changed_.wait(lock, stop, [this] { return appExists_; }))
                return; // no application was made
            lock.unlock();
            QFontDatabase::families();
        });
    }
    // Qt would read the configuration a second time beside the thread; `meanwhile` runs while
    // the thread waits.
    void appMade(const std::function<void()>& meanwhile) {
        if (!thread_.joinable()) {
            meanwhile();
            return;
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return configured_; });
        meanwhile();
        appExists_ = true;
        changed_.notify_all();
    }
    // The list needs the application object to the end.
    void appEnding() {
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool configured_ = false;
    bool appExists_ = false;
    std::jthread thread_; // last: stopped and joined before the rest goes
};

FontsFound& fontsFound() {
    static FontsFound found;
    return found;
}

} // namespace

void begin() {
    fontsFound().start();
}

void appMade(const std::function<void()>& meanwhile) {
    fontsFound().appMade(meanwhile);
}

void appEnding() {
    fontsFound().appEnding();
}

} // namespace tk::startfonts
