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

int main(int argc, char** argv) {
    // Before Qt or any library looks at the environment: an install for every user opens its
    // table with the games group here and gives the group up.
    if (!game::keepTableAndDropGroup()) {
        std::fprintf(stderr, "zembrolt: cannot give up the games group: %s\n",
                     std::strerror(errno));
        return 1;
    }
    tk::Application::prepare();
    tk::Application app(argc, argv, QString::fromUtf8(kTitle));
    tk::installAccessibility();
    tk::followAccessibilitySwitch();
    app.setWindowIcon(tk::loadIcon(QStringLiteral("icon.png")));
    buildWindows(app);
    return app.run();
}
