#include "toolkit/application.h"

#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QMessageBox>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <mutex>
#include <stop_token>
#include <thread>

#include "toolkit/fonts.h"
#include "toolkit/window.h"

namespace tk {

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
    // Qt would read the configuration a second time beside the thread.
    void appMade() {
        if (!thread_.joinable())
            return;
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return configured_; });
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

// Qt's desktop platforms abort without a display, offering to reinstall the program; the others
// (offscreen, vnc, ...) need none.
bool Application::displayFound() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool desktop =
        platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
    return !desktop || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void Application::prepare() {
    if (!displayFound()) {
        std::fputs("No display found: neither DISPLAY nor WAYLAND_DISPLAY is set.\n", stderr);
        std::exit(1);
    }
    fontsFound().start();
    // Through shared memory every repaint ends in a round trip to the X server before the next
    // one may start; for windows this small sending the pixels costs less, and a game's seconds
    // then wake the process once a second instead of three times.
    qputenv("QT_XCB_NO_MITSHM", "1");
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

Application::Application(int& argc, char** argv, const QString& title)
    : QApplication(argc, argv), title_(title) {
    setApplicationName(title);
    setQuitOnLastWindowClosed(false);
    installFontSubstitutes();
    // The layouts' own face as everyone's default, as on the system they were drawn for: a control
    // measured before its layout sets its font then needs no face of its own.
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), pointsToPixels(8)));
    fontsFound().appMade();
}

// The main window owns the others.
Application::~Application() {
    fontsFound().appEnding();
    delete mainWindow();
}

Application* Application::instance() {
    return static_cast<Application*>(QCoreApplication::instance());
}

void Application::adopt(Window* w) {
    windows_.push_back(w);
    connect(w, &QObject::destroyed, this, [this, w] { std::erase(windows_, w); });
    if (windows_.size() == 1)
        w->setWindowTitle(title_); // what the task bar shows
    w->finishLayout();
    guarded([w] { w->FormCreate(); });
}

int Application::run() {
    Window* main = mainWindow();
    if (!main)
        return 0;
    main->showFirst();
    return exec();
}

void Application::minimize() {
    if (Window* main = mainWindow())
        main->showMinimized();
}

QString Application::errorText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void Application::showError(const QString& message) {
    QMessageBox box(QMessageBox::Critical, title_, errorText(message), QMessageBox::Ok,
                    activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace tk
