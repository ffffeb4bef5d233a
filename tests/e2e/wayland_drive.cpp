// The program's four windows, made as the program makes them, on a Wayland compositor. There is no
// input injection there, so this drives them in-process: one move, the results window opened and
// closed, then the close button, which saves list.dat beside this executable. Exits 0 when every
// step did what a player would see; the caller checks the file.

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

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
    const int status = app.run();
    std::printf("closed with status %d\n", status);
#ifdef __SANITIZE_ADDRESS__
    // Qt unloads its Wayland plugins at exit, and a leak inside an unloaded library can be neither
    // named nor suppressed: look for leaks while they are still loaded.
    __lsan_do_leak_check();
#endif
    return status;
}
