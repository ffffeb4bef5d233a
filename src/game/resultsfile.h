#pragma once
// list.dat: the table read at start-up and written at Close, and the player's message for each
// way that can fail. A load reads one save's whole table. A save, killed at any moment or failing,
// leaves a whole table, and saves of one file, from any number of programs, take turns.

#include <filesystem>
#include <stdexcept>
#include <string>

#include "listplace.h"
#include "listrecord.h"
#include "results.h"

namespace game {

// A failure of a file step; what() is the player's message ("File not found", "Disk full", ...).
// A failure of the system (a descriptor limit, an error of the disk) says nothing of what the file
// holds; one of the content (a short last record) does.
class FileError : public std::runtime_error {
public:
    enum class Cause { System, Content };
    explicit FileError(const std::string& message, Cause cause = Cause::System)
        : std::runtime_error(message), cause_(cause) {}
    Cause cause() const { return cause_; }

private:
    Cause cause_;
};

// A missing path means a missing file when loading and a missing directory when saving.
enum class FileStep { Load, Save };

std::string fileErrorMessage(int errnum, FileStep step);

inline constexpr const char* kReadBeyondEndMessage = "Read beyond end of file";
// The message of a file another program holds open: a save whose lock is still held by another
// program at the deadline.
inline constexpr const char* kHeldElsewhereMessage = "I/O error 32";

// Fills the table from the file. No file: the table is left as it was. On failure it holds the
// whole records read before it, and FileError is thrown. A lock that another program holds past
// the deadline is not waited for longer: the file is read without it.
void loadBestTable(BestTable& table, const std::filesystem::path& file);

// Writes the table's entries to the regular file there, or creates one where there is none,
// keeping its owner, group, mode and links. A lock that another program holds past the deadline
// fails the save with kHeldElsewhereMessage, the file as it was.
void saveBestTable(const BestTable& table, const std::filesystem::path& file);

// Opens the regular file there for reading and writing with the rights the program has now, to
// give up some of them after (the games group of an install for every user): from then on,
// loads and saves of that path read and write through it, in place, and never open the path.
// Where it cannot be opened so, nothing is kept.
void keepOpenTable(const std::filesystem::path& file);

} // namespace game
