#pragma once
// The rule of play: which click moves a tile, the click and seconds counters, the solved test and
// when the seconds timer runs. Every operation returns what happened; the window reacts to it.

#include <cstdint>
#include <optional>

#include "board.h"

namespace game {

struct Move {
    position from = 0; // the clicked cell, now empty
    position to = 0;   // the cell the tile moved into
};

struct ClickOutcome {
    std::optional<Move> move; // set when a tile moved
    bool solved = false;      // the game was just won by this click
};

class Game {
public:
    // Start of a run: game on, counters 0, timer disabled; the board is not dealt yet.
    Game() = default;

    // New Game: reset, disable the timer, deal (onDrawn as in Board::deal).
    void newGame(Random& random, const std::function<void(position)>& onDrawn = {});
    // Reset without dealing: the start of the main window's creation.
    void reset();

    ClickOutcome click(position p);
    // One timer period: returns true when Seconds went up; nothing while the seconds stand still.
    bool tick();
    // The Hide button: the seconds stand still until the next move.
    void hide() { timerEnabled_ = false; }

    bool GameOn() const { return gameOn_; }
    std::int32_t Clicks() const { return clicks_; }
    std::int32_t Seconds() const { return seconds_; }
    // Whether the seconds run; the window's timer follows this.
    bool timerEnabled() const { return timerEnabled_; }

    Board& board() { return board_; }
    const Board& board() const { return board_; }

private:
    Board board_;
    bool gameOn_ = true;
    std::int32_t clicks_ = 0;
    std::int32_t seconds_ = 0;
    bool timerEnabled_ = false;
};

} // namespace game
