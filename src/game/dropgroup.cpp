/*
 * Tells a set-group-id run by comparing the process's three group ids, and opens the table before
 * dropping the extra group.
 */
#include "dropgroup.h"

#include <cerrno>

#include <unistd.h>

#include "resultsfile.h"

namespace game {

bool keepTableAndDropGroup() {
    gid_t real = 0;
    gid_t effective = 0;
    gid_t saved = 0;
    if (::getresgid(&real, &effective, &saved) != 0) {
        return false;
    }
    if (effective == real && saved == real) {
        return true;
    }
    keepOpenTable(listFileBesideExecutable());
    // A copy, because the read-back below overwrites real.
    const gid_t player = real;
    if (::setresgid(player, player, player) != 0 || ::getresgid(&real, &effective, &saved) != 0) {
        return false;
    }
    if (real != player || effective != player || saved != player) {
        // Both calls succeeded on this path, so errno is set by hand.
        errno = EPERM;
        return false;
    }
    return true;
}

} // namespace game
