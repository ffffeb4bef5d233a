/*
 * Creates the windows in dependency order, handing parts of the earlier ones to the later
 * constructors, then links them.
 */
#include "windows.h"

#include <utility>

Windows buildWindows(tk::Application& app, std::filesystem::path listFile, Tmain::SeedSource seed,
                     std::unique_ptr<tk::Ticker> timer, Tmain::TableLoader load) {
    if (!timer)
        timer = std::make_unique<tk::Timer>();
    auto* main =
        app.createWindow<Tmain>(std::move(listFile), std::move(seed), std::move(timer), load);
    auto* best = app.createWindow<TF_Best>(*main, main->frame());
    auto* about = app.createWindow<TAbout>(*main, main->frame(), best->closeButton());
    auto* nameEntry = app.createWindow<TForm3>(*main, main->frame(), best->closeButton());
    // The other three need main at construction, so main can be given them only once all exist.
    main->attach(*best, *about, *nameEntry);
    return {*main, *best, *about, *nameEntry};
}
