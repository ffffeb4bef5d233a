#pragma once
// What the tests and the benchmarks read and set inside the four windows. A target that uses a
// window's `ui` members lists the layouts among its sources (tamlo_use_layouts) and includes its
// ui_*.h itself.

#include <QString>

#include "abot/abot.h"
#include "best/best.h"
#include "game/play.h"
#include "game/results.h"
#include "inter/inter.h"
#include "simpl/simpl.h"

struct WindowProbe {
    static Ui::Tmain& ui(const Tmain& w) { return *w.ui; }
    static Ui::TF_Best& ui(const TF_Best& w) { return *w.ui; }
    static Ui::TAbout& ui(const TAbout& w) { return *w.ui; }
    static Ui::TForm3& ui(const TForm3& w) { return *w.ui; }
    static game::Game& game(const Tmain& w) { return const_cast<Tmain&>(w).game_; }
    static tk::Picture* cell(const Tmain& w, game::position p) { return w.cell(p); }
    static void paintCell(Tmain& w, game::position p) { w.paintCell(p); }
    static const QString& enteredName(const Tmain& w) { return w.EnteredName; }
    static game::BestTable& table(const Tmain& w) { return const_cast<Tmain&>(w).best_; }
};
