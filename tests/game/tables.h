#pragma once
// Results tables written and read as lists of (name, clicks, seconds), and boards read as their
// values in row order.

#include <string>
#include <tuple>
#include <vector>

#include "game/board.h"
#include "game/results.h"

namespace game::testing {

using Entry = std::tuple<std::string, int, int>;

inline BestTable tableOf(const std::vector<Entry>& entries) {
    BestTable table;
    for (const auto& [name, clicks, time] : entries)
        table.BestList[table.BestCount++] = TBestRec{name, clicks, time};
    return table;
}

inline std::vector<Entry> entriesOf(const BestTable& table) {
    std::vector<Entry> out;
    for (int i = 0; i < table.BestCount; ++i) {
        const TBestRec& rec = table.BestList[i];
        out.emplace_back(rec.name, rec.clicks, rec.time);
    }
    return out;
}

inline std::vector<int> valuesOf(const Board& board) {
    std::vector<int> out;
    for (const TCell& cell : board.cells())
        out.push_back(cell.value);
    return out;
}

} // namespace game::testing
