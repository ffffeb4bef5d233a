#pragma once
// The 4 x 4 board of the fifteen puzzle and its deal. Plain C++: no window code here.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "random.h"

namespace game {

// A cell's number, 1 to 16 in row order.
using position = int;

constexpr int kSide = 4;
constexpr int kCells = kSide * kSide;

constexpr position positionOf(int row, int col) {
    return (row - 1) * kSide + col;
}
constexpr int rowOf(position p) {
    return (p - 1) / kSide + 1;
}
constexpr int colOf(position p) {
    return p - (rowOf(p) - 1) * kSide;
}

// The way a tile slides into the empty cell.
enum class Direction { Left, Right, Up, Down };

// 0 is the empty cell, 1 to 15 a tile. The picture that shows a cell belongs to the window side,
// which keeps it by position.
struct TCell {
    std::int32_t value = 0;
};

class Board {
public:
    std::int32_t value(position p) const { return cells_[p - 1].value; }
    void setValue(position p, std::int32_t v) { cells_[p - 1].value = v; }

    // Draws position 1 to 16 in turn from a shrinking pool; calls onDrawn(p) right after the value
    // of p is set, so the caller can paint each cell as it is dealt. No solvability test: every
    // arrangement can be dealt.
    void deal(Random& random, const std::function<void(position)>& onDrawn = {});

    // 1 to 15 in row order with the empty cell last.
    bool solved() const;

    // The tile that would slide into the empty cell going d (for Left, the one right of it), or
    // none at the board's edge.
    std::optional<position> tileSliding(Direction d) const;

    const std::array<TCell, kCells>& cells() const { return cells_; }

private:
    std::array<TCell, kCells> cells_{};
};

} // namespace game
