/*
 * Fills in the real timer when none is given, then creates the main window, from which the other
 * three are fetched.
 */
#include "windows.h"

#include <utility>

Windows buildWindows(tk::Application& app, std::filesystem::path listFile, Tmain::SeedSource seed,
                     std::unique_ptr<tk::Ticker> timer, Tmain::TableLoader load) {
    if (!timer)
        timer = std::make_unique<tk::Timer>();
    auto* main =
        app.createWindow<Tmain>(std::move(listFile), std::move(seed), std::move(timer), load);
    return {*main, main->resultsWindow(), main->aboutWindow(), main->nameEntryWindow()};
}
