// Start-up: the title first, then the four windows in the order in which they copy each other's
// pictures, then the event loop until the main window closes. The main window is handed the
// time-of-day seed and the real seconds timer.

#include <QIcon>
#include <filesystem>
#include <memory>

#include "abot/abot.h"
#include "best/best.h"
#include "game/random.h"
#include "inter/inter.h"
#include "simpl/simpl.h"
#include "toolkit/accessible.h"
#include "toolkit/application.h"
#include "toolkit/timer.h"

int main(int argc, char** argv) {
    tk::Application::prepare();
    tk::Application app(argc, argv, QStringLiteral("Tamlo 2.4"));
    tk::installAccessibility();
    app.setWindowIcon(QIcon(QStringLiteral(":/res/pictures/icon.png")));

    auto* main = app.createWindow<Tmain>(std::filesystem::path{}, game::seedFromClock,
                                         std::make_unique<tk::Timer>());
    auto* best = app.createWindow<TF_Best>(*main);
    auto* about = app.createWindow<TAbout>(*main, *best);
    auto* nameEntry = app.createWindow<TForm3>(*main, *best);
    main->attach(*best, *about, *nameEntry);
    return app.run();
}
