// Start-up: the title first, then the four windows, then the event loop until the main window
// closes.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "game/dropgroup.h"
#include "title.h"
#include "toolkit/a11yswitch.h"
#include "toolkit/accessible.h"
#include "toolkit/application.h"
#include "toolkit/picture.h"
#include "windows.h"

#ifdef TAMLO_STARTUP_MARKS // a bench-only build that times each step
#include "startup_marks.h"
#else
#define TAMLO_MARK(step)
#define TAMLO_WATCH_FIRST_PAINT(window) (void)(window)
#endif

int main(int argc, char** argv) {
    // Before Qt or any library looks at the environment: an install for every user opens its
    // table with the games group here and gives the group up.
    if (!game::keepTableAndDropGroup()) {
        std::fprintf(stderr, "zembrolt: cannot give up the games group: %s\n",
                     std::strerror(errno));
        return 1;
    }
    TAMLO_MARK("main");
    tk::Application::prepare();
    tk::Application app(argc, argv, QString::fromUtf8(kTitle));
    TAMLO_MARK("Qt platform start");
    tk::installAccessibility();
    tk::followAccessibilitySwitch();
    app.setWindowIcon(tk::loadIcon(QStringLiteral("icon.png")));
    TAMLO_MARK("icon, accessibility");
    const Windows windows = buildWindows(app);
    TAMLO_MARK("four windows");
    TAMLO_WATCH_FIRST_PAINT(windows.main);
    return app.run();
}
