#include "toolkit/application.h"

#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <fontconfig/fontconfig.h>
#include <thread>

#include "toolkit/fonts.h"
#include "toolkit/window.h"

namespace tk {

namespace {

// Fontconfig reads its configuration and caches when a face is first asked for: milliseconds of
// parsing that need no display. Begun before the display is reached, it runs beside Qt's own
// start, and the first layout's fonts find it done.
std::jthread& fontConfigLoad() {
    static std::jthread load;
    return load;
}

} // namespace

void Application::prepare() {
    fontConfigLoad() = std::jthread([] { FcInit(); });
    // Through shared memory every repaint ends in a round trip to the X server before the next
    // one may start; for windows this small sending the pixels costs less, and a game's seconds
    // then wake the process once a second instead of three times.
    qputenv("QT_XCB_NO_MITSHM", "1");
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

Application::Application(int& argc, char** argv, const QString& title)
    : QApplication(argc, argv), title_(title) {
    if (fontConfigLoad().joinable())
        fontConfigLoad().join(); // not loaded twice at once
    setApplicationName(title);
    setQuitOnLastWindowClosed(false);
    installFontSubstitutes();
    // The layouts' own face as everyone's default, as on the system they were drawn for: a control
    // measured before its layout sets its font then needs no face of its own.
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), pointsToPixels(8)));
}

// The main window owns the others.
Application::~Application() {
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
