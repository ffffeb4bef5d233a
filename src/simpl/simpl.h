#pragma once
// The main window: the board and its 16 cell controls, the counters, the buttons, and the one
// instance of the game state and the results table.

#include <QString>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "abot/abot.h"
#include "best/best.h"
#include "game/play.h"
#include "game/random.h"
#include "game/resultsfile.h"
#include "inter/inter.h"
#include "toolkit/frame.h"
#include "toolkit/timer.h"
#include "toolkit/window.h"

namespace Ui {
class Tmain;
}

class Tmain : public tk::Window {
    Q_OBJECT
public:
    using SeedSource = std::function<std::uint32_t()>;
    using TableLoader = std::function<void(game::BestTable&, const std::filesystem::path&)>;

    // The results file defaults to list.dat beside the executable. The seed is taken once, while
    // the window is created, after the table is loaded; the timer drives the seconds. Its layout
    // built, it builds the windows it shows, which copy its pictures: the results window, About
    // and the name entry dialog, in that order.
    Tmain(std::filesystem::path listFile, SeedSource seed, std::unique_ptr<tk::Ticker> timer,
          TableLoader load = game::loadBestTable);
    ~Tmain() override;

    void FormCreate() override;

    void ie2click(game::position p);
    void Ie2MouseDown(game::position p, Qt::MouseButton button);
    void Ie2MouseUp(game::position p, Qt::MouseButton button);
    void Timer1Timer();
    void N4Click();
    void Hide_BClick();
    void Close_BClick();
    void SpeedButton2Click();
    void SpeedButton3Click();
    // The table, on the row of the entry a win has just put in it, if any.
    void ShowBestList(int newEntry = -1, const QString& news = {});

    // Its own frame, whose pictures the other windows show.
    tk::Frame frame() const;

    TF_Best& resultsWindow() { return results_; }
    TAbout& aboutWindow() { return about_; }
    TForm3& nameEntryWindow() { return nameEntry_; }

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend struct WindowProbe;

    // Repaints the cell at p by the face rule: empty, home or tile face, then its number; and
    // names it.
    void paintCell(game::position p);
    void paintFace(game::position p);
    const tk::Picture* faceOf(game::position p) const;
    // A cell's name: its number or "empty", "at home", and on a fresh deal's board entry where
    // the empty cell is.
    void nameCell(game::position p);
    void nameCells();
    tk::Picture* cell(game::position p) const { return cells_.at(static_cast<std::size_t>(p - 1)); }
    void createCell(game::position p);
    // The cell at which Tab enters the board.
    void setBoardStop(game::position p);
    // An arrow key: the tile beside the empty cell that slides that way, as a click on it.
    void slideTile(game::Direction direction);
    void showFace(tk::Picture* target, const tk::Picture* face, std::int32_t number);
    void showCounters();
    // A click on the cell at p; a move made from the keys, or while the board has the focus,
    // takes the focus to the moved tile, where a screen reader says it.
    void moveTile(game::position p, bool fromKeys);
    game::position emptyCell() const;
    // Tab enters a fresh deal's board at its first tile, which tells where the empty cell is.
    game::position boardEntry() const;
    // Each cell's description: where it is.
    void describeCells();
    // After a win, New Game tells a screen reader the result.
    void tellResult();
    // New Game takes the focus after a win, once a window has opened over this one.
    void focusNewGame();
    QString resultText() const;

    std::unique_ptr<Ui::Tmain> ui;
    std::filesystem::path listFile_;
    SeedSource seed_;
    TableLoader load_;
    std::unique_ptr<tk::Ticker> timer_;
    game::Game game_;
    game::BestTable best_;
    // The load failed for a reason other than what the file holds (a descriptor limit, a fault of
    // the disk): Close reads the file again and ranks this run's results into it, so that a
    // passing fault never costs the stored ones.
    bool loadFailed_ = false;
    // The best results of this run that entered the table, ranked as the table ranks them.
    game::BestTable wins_;
    game::Random random_{0};
    // The text last confirmed in the name entry dialog; it stays offered to the next winner.
    QString EnteredName;
    std::array<tk::Picture*, game::kCells> cells_{};
    game::position boardStop_ = 1;
    // A win waits to give New Game the focus.
    bool newGameNext_ = false;
    TF_Best results_;
    TAbout about_;
    TForm3 nameEntry_;
};
