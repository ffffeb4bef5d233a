#pragma once
// The table of the nine best results, its file list.dat, and the ranking of a new result.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace game {

constexpr int kMaxNameLength = 15;
constexpr int kMaxEntries = 9;
constexpr int kRecordSize = 24;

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

// A failure of a file step; what() is the player's message ("File not found", "Disk full", ...).
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills the table from the file. No file: the table stays empty. On failure the table holds the
// whole records read before it, and FileError is thrown.
void loadBestTable(BestTable& table, const std::filesystem::path& file);

// Replaces the file with the table's entries. The old file stays intact on any failure.
void saveBestTable(const BestTable& table, const std::filesystem::path& file);

// The 24-byte record of an entry and back; names longer than 15 bytes are cut.
std::array<unsigned char, kRecordSize> encodeRecord(const TBestRec& rec);
TBestRec decodeRecord(const unsigned char* bytes);

// Ranks a won game's result into the table. askName is called only when the result enters the
// table; it returns the name to use (cut to 15 characters here). Returns the slot the result took,
// or -1 when it was not recorded.
int recordResult(BestTable& table, std::int32_t clicks, std::int32_t seconds,
                 const std::function<std::string()>& askName);

} // namespace game
