#pragma once
// The table of the nine best results and the ranking of a new result.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace game {

constexpr int kMaxNameLength = 15;
constexpr int kMaxEntries = 9;

// Name bytes as stored (Windows-1251 text, at most 15 bytes); only the windows convert them.
struct TBestRec {
    std::string name;
    std::int32_t clicks = 0;
    std::int32_t time = 0;
};

struct BestTable {
    std::array<TBestRec, 10> BestList{}; // the tenth slot is never used by the game
    std::int32_t BestCount = 0;
};

// Cuts a name to the 15 bytes a record holds.
std::string cutName(std::string name);

// Ranks a won game's result into the table. askName is called only when the result enters the
// table; it returns the name to use (cut to 15 characters here). Returns the slot the result took,
// or -1 when it was not recorded.
int recordResult(BestTable& table, std::int32_t clicks, std::int32_t seconds,
                 const std::function<std::string()>& askName);

} // namespace game
