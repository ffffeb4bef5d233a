/*
 * Keeps results ordered by fewest clicks, then least time: rankResult finds the slot without
 * changing the table, and insertResult fills it.
 */
#include "results.h"

#include <algorithm>
#include <utility>

namespace game {

std::string cutName(std::string name) {
    if (name.size() > kMaxNameLength) {
        name.resize(kMaxNameLength);
    }
    return name;
}

int rankResult(const BestTable& table, std::int32_t clicks, std::int32_t seconds) {
    const int n = table.BestCount;
    const auto worse = [&](const TBestRec& rec) {
        return rec.clicks > clicks || (rec.clicks == clicks && rec.time > seconds);
    };
    if (n >= 1 && worse(table.BestList[n - 1])) {
        // k counts places from 1: against 10, 20 and 30 clicks, a result of 15 goes from 4 down to
        // 2, so slot 1.
        int k = n < kMaxEntries ? n + 1 : n;
        while (k > 1 && worse(table.BestList[k - 2])) {
            --k;
        }
        return k - 1;
    }
    return n < kMaxEntries ? n : -1;
}

void insertResult(BestTable& table, int slot, TBestRec entry) {
    // Runs from the end backwards, so each entry is copied before it is overwritten.
    for (int k = std::min(table.BestCount, kMaxEntries - 1); k > slot; --k) {
        table.BestList[k] = table.BestList[k - 1];
    }
    entry.name = cutName(std::move(entry.name));
    table.BestList[slot] = std::move(entry);
    if (table.BestCount != kMaxEntries) {
        ++table.BestCount;
    }
}

} // namespace game
