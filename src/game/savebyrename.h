#pragma once
// The rename way of saving: the new table is written whole beside the file under a staging name
// and then takes the file's name, so the old table stays whole until the new one is complete.

#include <vector>

#include <sys/stat.h>

#include "listplace.h"

namespace game {

// Returned when the new file cannot be made as the old one is (owner, group, a folder the saver
// may not write): the file is then written in place.
inline constexpr int kCannotKeep = -1;

// Replaces the file at place, described by old, with bytes; 0, kCannotKeep or an errno. The
// caller holds the file's lock, which every save takes first: no other save uses the staging name
// meanwhile, so whatever is found under it is a leftover and goes.
int saveByRename(const Place& place, const struct stat& old,
                 const std::vector<unsigned char>& bytes);

} // namespace game
