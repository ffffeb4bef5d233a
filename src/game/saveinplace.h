#pragma once
// The in-place way of saving: the file keeps its inode, so its links, owner and group stay, and
// only write access to the file itself is needed.

#include <vector>

namespace game {

// Writes bytes over the file open at fd (at offset 0, locked by the caller); 0 or an errno.
int writeInPlace(int fd, const std::vector<unsigned char>& bytes);

} // namespace game
