#pragma once
// The rule of play: which click moves a tile, the click and seconds counters, the solved test and
// when a click starts or stops the seconds. Every operation returns what happened; the window
// reacts to it, and its timer is the one place that knows whether the seconds run.

#include <cstdint>
#include <optional>

#include "board.h"

namespace game {

struct Move {
    position from = 0; // the clicked cell, now empty
    position to = 0;   // the cell the tile moved into
};

// What a click does to the seconds timer: a move enables it, a win disables it.
enum class Clock { Unchanged, Run, Stop };

struct ClickOutcome {
    std::optional<Move> move; // set when a tile moved
    bool solved = false;      // the game was just won by this click
    Clock clock = Clock::Unchanged;
};

class Game {
public:
    // Start of a run: game on, counters 0; the board is not dealt yet.
    Game() = default;

    // New Game: reset, deal (onDrawn as in Board::deal). The window disables its timer.
    void newGame(Random& random, const std::function<void(position)>& onDrawn = {});
    // Reset without dealing: the start of the main window's creation.
    void reset();

    ClickOutcome click(position p);
    // One period of the enabled timer: returns true when Seconds went up, as they do while the
    // game is on after its first move.
    bool tick();

    bool GameOn() const { return gameOn_; }
    std::int32_t Clicks() const { return clicks_; }
    std::int32_t Seconds() const { return seconds_; }

    Board& board() { return board_; }
    const Board& board() const { return board_; }

private:
    Board board_;
    bool gameOn_ = true;
    std::int32_t clicks_ = 0;
    std::int32_t seconds_ = 0;
};

} // namespace game
