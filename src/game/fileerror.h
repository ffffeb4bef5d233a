#pragma once
// The player's message for a failed step on list.dat.

#include <string>

namespace game {

// A missing path means a missing file when loading and a missing directory when saving.
enum class FileStep { Load, Save };

std::string fileErrorMessage(int errnum, FileStep step);

inline constexpr const char* kReadBeyondEndMessage = "Read beyond end of file";
inline constexpr const char* kDiskFullMessage = "Disk full";

} // namespace game
