#pragma once
// The program's four windows, built in the order in which they copy each other's pictures.

#include <filesystem>
#include <memory>

#include "abot/abot.h"
#include "best/best.h"
#include "game/random.h"
#include "game/resultsfile.h"
#include "inter/inter.h"
#include "simpl/simpl.h"
#include "toolkit/application.h"
#include "toolkit/timer.h"

struct Windows {
    Tmain& main;
    TF_Best& best;
    TAbout& about;
    TForm3& nameEntry;
};

// Main, results, About, name entry: the main window builds the other three, which it owns, after
// its own layout; the results window shows the main window's frame, the other two that frame and
// the results window's close glyph. The main window becomes the application's main window. An
// empty list file is list.dat beside the executable; no timer is the real seconds timer.
Windows buildWindows(tk::Application& app, std::filesystem::path listFile = {},
                     Tmain::SeedSource seed = game::seedFromClock,
                     std::unique_ptr<tk::Ticker> timer = nullptr,
                     Tmain::TableLoader load = game::loadBestTable);
