/*
 * Deals the puzzle's board, tests it for the finished order and finds the tile a direction would
 * slide, with cells numbered from 1 over an array counted from 0.
 */
#include "board.h"

namespace game {

void Board::deal(Random& random, const std::function<void(position)>& onDrawn) {
    std::array<std::int32_t, kCells> pool{};
    for (int k = 0; k < kCells; ++k) {
        pool[k] = k;
    }
    int last = kCells - 1;
    for (position p = 1; p <= kCells; ++p) {
        const int idx = random.draw(last + 1);
        setValue(p, pool[idx]);
        // Closing the gap keeps the undealt values in pool[0..last]: taking index 1 from 0, 1, 2,
        // 3 leaves 0, 2, 3.
        for (int k = idx; k < last; ++k) {
            pool[k] = pool[k + 1];
        }
        --last;
        if (onDrawn) {
            onDrawn(p);
        }
    }
}

bool Board::solved() const {
    for (position p = 1; p < kCells; ++p) {
        if (value(p) != p) {
            return false;
        }
    }
    return value(kCells) == 0;
}

std::optional<position> Board::tileSliding(Direction d) const {
    // Where the tile stands, seen from the empty cell, for Left, Right, Up and Down.
    constexpr std::array<std::array<int, 2>, 4> kFrom = {{{0, 1}, {0, -1}, {1, 0}, {-1, 0}}};
    for (position empty = 1; empty <= kCells; ++empty) {
        if (value(empty) != 0)
            continue;
        const auto [dRow, dCol] = kFrom[static_cast<std::size_t>(d)];
        const int row = rowOf(empty) + dRow;
        const int col = colOf(empty) + dCol;
        // Row and column are tested apart, as positionOf(1, 5) would give 5, a cell of the next
        // row.
        if (row < 1 || row > kSide || col < 1 || col > kSide)
            return std::nullopt;
        return positionOf(row, col);
    }
    return std::nullopt;
}

} // namespace game
