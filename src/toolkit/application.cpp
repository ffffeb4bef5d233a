#include "toolkit/application.h"

#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "toolkit/fonts.h"
#include "toolkit/window.h"

namespace tk {

namespace {

constexpr char kNoShm[] = "QT_XCB_NO_MITSHM";
bool ownNoShm = false; // set by us, not by the player

// Qt's Wayland plugin can hang as it goes: told to stop, its event thread may leave without the
// read the main thread had prepared for it, and its frame thread then waits for that read for ever.
// Nothing outside Qt reaches that state; once the main window has closed the table is saved and
// nothing is left to do, so the process ends here instead.
[[noreturn]] void endBeforeTeardown(int status) {
#ifdef __SANITIZE_ADDRESS__
    // Leaks are looked for at exit, which this skips.
    __lsan_do_leak_check();
#endif
    std::fflush(nullptr);
    std::_Exit(status);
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
    ownNoShm = !qEnvironmentVariableIsSet(kNoShm);
    if (ownNoShm)
        qputenv(kNoShm, "1");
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
    if (ownNoShm)
        qunsetenv(kNoShm);
    // A Wayland compositor knows nothing of modality: a click on a blocked window gives it the
    // keyboard, and the keys then go to a window that drops them. Hand the keyboard back to the
    // modal window, queued: Qt's Wayland plugin asks for the clicked window's activation on the
    // focus change that follows this, and the request made last wins.
    connect(this, &QGuiApplication::focusWindowChanged, this, [](QWindow* focused) {
        QWidget* modal = activeModalWidget();
        if (!focused || !modal || focused == modal->windowHandle())
            return;
        QMetaObject::invokeMethod(
            modal,
            [modal] {
                if (activeModalWidget() == modal && activeWindow() != modal)
                    modal->activateWindow();
            },
            Qt::QueuedConnection);
    });
}

// The main window owns the others.
Application::~Application() {
    delete main_;
}

Application* Application::instance() {
    return static_cast<Application*>(QCoreApplication::instance());
}

void Application::adopt(Window* w) {
    if (!main_) {
        main_ = w;
        w->setWindowTitle(title_); // what the task bar shows
    }
    guarded([w] { w->FormCreate(); });
}

bool Application::notify(QObject* receiver, QEvent* event) {
    followFocusLook(receiver, event);
    const bool done = QApplication::notify(receiver, event);
    paintFocusRingOn(receiver, event);
    return done;
}

int Application::run() {
    Window* main = mainWindow();
    if (!main)
        return 0;
    main->showFirst();
    const int status = exec();
    if (platformName() == QLatin1String("wayland"))
        endBeforeTeardown(status);
    return status;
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
