#pragma once
// list.dat: the table as a flat run of 24-byte records, read at start-up and written at Close, and
// the player's message for each way that can fail.

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "results.h"

namespace game {

constexpr int kRecordSize = 24;

// A failure of a file step; what() is the player's message ("File not found", "Disk full", ...).
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A missing path means a missing file when loading and a missing directory when saving.
enum class FileStep { Load, Save };

std::string fileErrorMessage(int errnum, FileStep step);

inline constexpr const char* kReadBeyondEndMessage = "Read beyond end of file";
inline constexpr const char* kDiskFullMessage = "Disk full";

// list.dat in the folder of the running executable, taken from the system as bytes; empty when
// the system cannot tell (load and save then fail with "Invalid filename").
std::filesystem::path listFileBesideExecutable();

// Fills the table from the file. No file: the table is untouched. On failure the table holds the
// whole records read before it, and FileError is thrown.
void loadBestTable(BestTable& table, const std::filesystem::path& file);

// Writes the table's entries to the file, keeping its owner, group, mode and links. When the file
// can be replaced as a whole, the old one stays intact on any failure.
void saveBestTable(const BestTable& table, const std::filesystem::path& file);

// The 24-byte record of an entry and back; names longer than 15 bytes are cut.
std::array<unsigned char, kRecordSize> encodeRecord(const TBestRec& rec);
TBestRec decodeRecord(const unsigned char* bytes);

namespace detail {
// How the new content is staged before it replaces the file: an unnamed file where the file
// system has them, else a named one. Tests take the second way on purpose.
enum class Staging { Unnamed, Named };
void saveBestTable(const BestTable& table, const std::filesystem::path& file, Staging staging);
} // namespace detail

} // namespace game
