#pragma once
// The application object: title, the windows in their order of creation, the event loop, and the
// default handler of an error that ends an event handler.

#include <QApplication>
#include <QPointer>
#include <QString>
#include <exception>
#include <utility>

#include "toolkit/window.h"

namespace tk {

class Application : public QApplication {
public:
    // Call first in main(), before any thread and before the application object exists: layouts
    // are pixels, so scale only by whole factors; and QT_XCB_NO_MITSHM is set unless the player set
    // it. On X11 it makes Qt send repaints over the wire instead of through shared memory: for
    // windows this small that costs less, and no repaint then waits on the X server's reply, so a
    // running game wakes the process once a second instead of three times. Qt reads it while the
    // application object is made; the constructor then takes it out again, so the programs the
    // game starts (the mail client) do not inherit it. Without a display to show the windows on,
    // says so and ends the program with status 1.
    static void prepare();
    // Whether the platform Qt will start has a display to reach, as far as the environment tells.
    static bool displayFound();

    Application(int& argc, char** argv, const QString& title);
    ~Application() override;

    static Application* instance();
    const QString& title() const { return title_; }

    // Builds a window and runs its created event; the first becomes the main window, which owns
    // the windows it shows.
    template <class W, class... Args> W* createWindow(Args&&... args) {
        auto* w = new W(std::forward<Args>(args)...);
        adopt(w);
        return w;
    }
    Window* mainWindow() const { return main_; }

    // Shows the main window and runs the event loop until it closes. On Wayland the process then
    // ends there, with the loop's status.
    int run();
    void minimize();

    // The default handler: a stop box captioned with the title; the program goes on.
    void showError(const QString& message);
    // The box's text: the message plus "." when its last character sorts after ".".
    static QString errorText(const QString& message);

protected:
    // Every event passes here first, for the focus look: see showsFocus().
    bool notify(QObject* receiver, QEvent* event) override;

private:
    void adopt(Window* w);

    QString title_;
    QPointer<Window> main_;
};

// Runs an event handler; an exception it throws goes to the default handler. Every handler runs
// through this, so that no exception ever unwinds through Qt, which does not let them pass.
template <class F> void guarded(F&& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        Application::instance()->showError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Application::instance()->showError(QStringLiteral("Unknown error"));
    }
}

// A window's handler as the slot of a control's signal, run through guarded():
// connect(ui->Close_B, &FlatButton::clicked, this, handler(this, &Tmain::Close_BClick)).
template <class Receiver, class... Args>
auto handler(Receiver* receiver, void (Receiver::*member)(Args...)) {
    return [receiver, member](Args... args) { guarded([&] { (receiver->*member)(args...); }); };
}

} // namespace tk
