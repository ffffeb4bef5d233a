#include "saveinplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "listrecord.h"
#include "sysfile.h"

namespace game {

using sysfile::retry;

namespace {

// Room for length bytes before the first byte changes, so that a full disk or a quota is met here
// with the old table intact.
bool reserve(int fd, off_t length) {
    if (length == 0 ||
        retry([&] { return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length); }) == 0) {
        return true;
    }
    // Without it the write below still lands whole or fails whole, on a block the file has.
    return errno == EOPNOTSUPP || errno == ENOSYS;
}

} // namespace

int writeInPlace(int fd, const std::vector<unsigned char>& bytes) {
    // The new bytes go over the old ones first and the file is cut after, so a kill at any moment
    // leaves the old table or the new one whole. One write of at most 216 bytes from offset 0
    // lies in one page, which a kill cannot split, and grows the file with it (KEEP_SIZE above:
    // no zero records before it). Until the cut, a shorter table that is not full is followed by
    // the old one's later entries: every result either table held is still there.
    struct stat st {};
    if (retry([&] { return ::fstat(fd, &st); }) != 0) {
        return errno;
    }
    const auto length = static_cast<off_t>(bytes.size());
    if (!reserve(fd, length) || !sysfile::writeFully(fd, bytes.data(), bytes.size()) ||
        (length < st.st_size && retry([&] { return ::ftruncate(fd, length); }) != 0) ||
        retry([&] { return ::fsync(fd); }) != 0) {
        return errno;
    }
    return 0;
}

} // namespace game
