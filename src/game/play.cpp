#include "play.h"

namespace game {

void Game::reset() {
    gameOn_ = true;
    clicks_ = 0;
    seconds_ = 0;
}

void Game::newGame(Random& random, const std::function<void(position)>& onDrawn) {
    reset();
    board_.deal(random, onDrawn);
}

ClickOutcome Game::click(position p) {
    ClickOutcome outcome;
    if (!gameOn_) {
        return outcome;
    }
    const int row = rowOf(p);
    const int col = colOf(p);
    position target = 0;
    // The order matters only on a board with two empty cells: the last match wins.
    const auto consider = [&](bool exists, int r, int c) {
        if (exists && board_.value(positionOf(r, c)) == 0) {
            target = positionOf(r, c);
        }
    };
    consider(row < kSide, row + 1, col);
    consider(row > 1, row - 1, col);
    consider(col > 1, row, col - 1);
    consider(col < kSide, row, col + 1);
    if (target != 0) {
        ++clicks_;
        outcome.clock = Clock::Run;
        board_.setValue(target, board_.value(p));
        board_.setValue(p, 0);
        outcome.move = Move{p, target};
    }
    // Tested on every click, so a board dealt solved is won by the first click that moves nothing.
    if (board_.solved()) {
        outcome.clock = Clock::Stop;
        gameOn_ = false;
        outcome.solved = true;
    }
    return outcome;
}

bool Game::tick() {
    if (!gameOn_ || clicks_ == 0) {
        return false;
    }
    ++seconds_;
    return true;
}

} // namespace game
