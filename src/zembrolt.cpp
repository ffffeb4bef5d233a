// Start-up: the title first, then the four windows in the order in which they copy each other's
// pictures, then the event loop until the main window closes. The main window is handed the
// time-of-day seed and the real seconds timer.

#include <filesystem>
#include <memory>

#include "abot/abot.h"
#include "best/best.h"
#include "game/random.h"
#include "inter/inter.h"
#include "simpl/simpl.h"
#include "toolkit/a11yswitch.h"
#include "toolkit/accessible.h"
#include "toolkit/application.h"
#include "toolkit/picture.h"
#include "toolkit/timer.h"

#ifdef TAMLO_STARTUP_MARKS // a bench-only build that times each step
#include "startup_marks.h"
#else
#define TAMLO_MARK(step)
#define TAMLO_WATCH_FIRST_PAINT(window)
#endif

int main(int argc, char** argv) {
    TAMLO_MARK("main");
    tk::Application::prepare();
    tk::Application app(argc, argv, QStringLiteral("Tamlo 2.4"));
    TAMLO_MARK("Qt platform start");
    tk::installAccessibility();
    tk::followAccessibilitySwitch();
    app.setWindowIcon(tk::loadIcon(QStringLiteral(":/res/pictures/icon.png")));
    TAMLO_MARK("icon, accessibility");

    auto* main = app.createWindow<Tmain>(std::filesystem::path{}, game::seedFromClock,
                                         std::make_unique<tk::Timer>());
    TAMLO_MARK("main window");
    auto* best = app.createWindow<TF_Best>(*main);
    TAMLO_MARK("results window");
    auto* about = app.createWindow<TAbout>(*main, *best);
    TAMLO_MARK("About window");
    auto* nameEntry = app.createWindow<TForm3>(*main, *best);
    TAMLO_MARK("name entry window");
    main->attach(*best, *about, *nameEntry);
    TAMLO_WATCH_FIRST_PAINT(*main);
    return app.run();
}
