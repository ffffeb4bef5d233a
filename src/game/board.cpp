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

} // namespace game
