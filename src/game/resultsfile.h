#pragma once
// list.dat: the table read at start-up and written at Close, and the player's message for each
// way that can fail.

#include <filesystem>
#include <stdexcept>
#include <string>

#include "listplace.h"
#include "listrecord.h"
#include "results.h"

namespace game {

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

// Fills the table from the file. No file: the table is left as it was. On failure it holds the
// whole records read before it, and FileError is thrown.
void loadBestTable(BestTable& table, const std::filesystem::path& file);

// Writes the table's entries to the regular file there, or creates one where there is none,
// keeping its owner, group, mode and links. A kill at any moment leaves a whole table, and so
// does a failure; saves of one file, from any number of programs, take turns.
void saveBestTable(const BestTable& table, const std::filesystem::path& file);

} // namespace game
