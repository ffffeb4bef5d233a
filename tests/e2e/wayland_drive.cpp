// The program's four windows, made as the program makes them, on a Wayland compositor. There is no
// input injection there, so this drives them in-process: one move, the results window opened and
// closed, an error's message box shown and closed, then the close button, which saves list.dat
// beside this executable. Exits 0 when every step did what a player would see; the caller checks
// the file. The compositor is one that wants its clients to draw their title bars (weston).

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "title.h"
#include "toolkit/application.h"
#include "ui_best.h"
#include "ui_simpl.h"
#include "windowprobe.h"
#include "windows.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "FAIL: %s\n", what);
    std::fflush(stderr);
    std::_Exit(1);
}

game::position emptyCell(Tmain& main) {
    for (game::position p = 1; p <= game::kCells; ++p)
        if (WindowProbe::game(main).board().value(p) == 0)
            return p;
    fail("the board has no empty cell");
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// A library that an EGL set-up maps, named by its part of the path: the vendor's EGL beside the
// dispatcher that Qt links, Mesa's drivers. Prints the first one mapped, returns whether one was.
bool glSetUp() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        fail("cannot read /proc/self/maps");
    for (const QByteArray& line : maps.readAll().split('\n')) {
        for (const char* part : {"/libEGL_", "_dri.so", "/libgallium"}) {
            if (line.contains(part)) {
                std::fprintf(stderr, "mapped: %s\n", line.constData());
                return true;
            }
        }
    }
    return false;
}
#endif

// An error in a handler shows its message box; here the compositor leaves its title bar to Qt.
void errorBox() {
    bool decorated = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            fail("no message box came for the error");
        if (!QTest::qWaitForWindowExposed(box, 60000))
            fail("the compositor never showed the message box");
        decorated = box->windowHandle()->frameMargins().top() > 0;
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    tk::guarded([] { throw std::runtime_error("File access denied"); });
    if (QApplication::activeModalWidget())
        fail("the message box stayed open after its OK button");
    if (!decorated)
        fail("the message box has no title bar");
}

// A cell beside p, in its row.
game::position besideInRow(game::position p) {
    return game::colOf(p) == 1 ? p + 1 : p - 1;
}

void play(Tmain& main, TF_Best& best) {
    if (!QTest::qWaitForWindowExposed(&main, 60000))
        fail("the compositor never showed the main window");

    const game::position empty = emptyCell(main);
    const game::position tile = besideInRow(empty);
    const std::int32_t value = WindowProbe::game(main).board().value(tile);
    QTest::mouseClick(WindowProbe::cell(main, tile), Qt::LeftButton);
    if (WindowProbe::game(main).board().value(empty) != value ||
        WindowProbe::game(main).board().value(tile) != 0)
        fail("the tile did not slide into the empty cell");
    if (WindowProbe::game(main).Clicks() != 1)
        fail("the move was not counted");

    // The results window is modal: close it from inside its own event loop.
    bool sawResults = false;
    QTimer::singleShot(0, &best, [&] {
        if (!QTest::qWaitForWindowExposed(&best, 60000))
            fail("the compositor never showed the results window");
        sawResults = QApplication::activeModalWidget() == &best;
        QTest::mouseClick(WindowProbe::ui(best).Close_B, Qt::LeftButton);
    });
    QTest::mouseClick(WindowProbe::ui(main).SpeedButton3, Qt::LeftButton);
    if (!sawResults)
        fail("the results window was not the modal window");
    if (best.isVisible())
        fail("the results window stayed open after its close button");

    // The game's windows draw their own frames.
    if (!main.windowHandle()->frameMargins().isNull())
        fail("the main window has a frame of Qt's");
    errorBox();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Every window is painted in software. (Qt 6.4 sets up EGL to learn whether it may draw title
    // bars, whatever the window.)
    if (glSetUp())
        fail("an EGL set-up came with windows that are all painted in software");
#endif

    QTest::mouseClick(WindowProbe::ui(main).Close_B, Qt::LeftButton);
}

} // namespace

int main(int argc, char** argv) {
    tk::Application::prepare();
    QApplication::setAttribute(Qt::AA_Use96Dpi);
    tk::Application app(argc, argv, QString::fromUtf8(kTitle));
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        fail("not on the wayland platform");

    const Windows windows = buildWindows(app);
    Tmain* main = &windows.main;
    TF_Best* best = &windows.best;
    QTimer::singleShot(0, main, [main, best] { play(*main, *best); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { fail("still running after 5 minutes"); });
    watchdog.start(300000);
    // Ends the process on Wayland, as the program's own does.
    return app.run();
}
