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
    // Every state a kill can leave must load as the old or the new table. One write of at most
    // 216 bytes from offset 0 lies in one page, which a kill cannot split, and it grows the file
    // with it (KEEP_SIZE above: no zero records before it). So a table at least as long as the
    // old one, or a full one (the loader reads nine entries and no further, so the old tail
    // until the cut is never read), is written before the cut. A shorter table that is not full
    // needs both steps, and no order of the two makes the state between them load as either
    // table: the cut comes first, so that state is the old table's best entries, never a mix.
    struct stat st {};
    if (retry([&] { return ::fstat(fd, &st); }) != 0) {
        return errno;
    }
    const auto length = static_cast<off_t>(bytes.size());
    const bool full = length >= kMaxEntries * kRecordSize;
    const bool cutFirst = length < st.st_size && !full;
    if (!reserve(fd, length) || (cutFirst && retry([&] { return ::ftruncate(fd, length); }) != 0) ||
        !sysfile::writeFully(fd, bytes.data(), bytes.size()) ||
        (!cutFirst && length < st.st_size && retry([&] { return ::ftruncate(fd, length); }) != 0) ||
        retry([&] { return ::fsync(fd); }) != 0) {
        return errno;
    }
    return 0;
}

} // namespace game
