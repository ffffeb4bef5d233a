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

int recordResult(BestTable& table, std::int32_t clicks, std::int32_t seconds,
                 const std::function<std::string()>& askName) {
    const int n = table.BestCount;
    const auto worse = [&](const TBestRec& rec) {
        return rec.clicks > clicks || (rec.clicks == clicks && rec.time > seconds);
    };
    if (n >= 1 && worse(table.BestList[n - 1])) {
        TBestRec entry{cutName(askName()), clicks, seconds};
        int k = n < kMaxEntries ? n + 1 : n;
        while (k > 1 && worse(table.BestList[k - 2])) {
            table.BestList[k - 1] = table.BestList[k - 2];
            --k;
        }
        table.BestList[k - 1] = std::move(entry);
        if (table.BestCount != kMaxEntries) {
            ++table.BestCount;
        }
        return k - 1;
    }
    if (n < kMaxEntries) {
        table.BestList[n] = TBestRec{cutName(askName()), clicks, seconds};
        table.BestCount = n + 1;
        return n;
    }
    return -1;
}

} // namespace game
