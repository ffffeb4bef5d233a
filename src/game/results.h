#pragma once
// The table of the nine best results and the ranking of a new result.

#include <array>
#include <cstdint>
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

// The slot a won game's result takes in the table, or -1 when it does not enter it. Only a result
// that enters is asked a name; insertResult then puts it there.
int rankResult(const BestTable& table, std::int32_t clicks, std::int32_t seconds);
// Puts the entry, its name cut to 15 bytes, at the slot rankResult gave, moving the entries after
// it down by one; in a full table the ninth falls out.
void insertResult(BestTable& table, int slot, TBestRec entry);

} // namespace game
