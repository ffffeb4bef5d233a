#include "savebyrename.h"

#include <climits>

#include <fcntl.h>
#include <unistd.h>

namespace game {

using sysfile::Fd;
using sysfile::retry;

namespace {

// The old file's owner and mode, then the bytes, synced; 0, kCannotKeep or an errno.
int stage(int fd, const struct stat& old, const std::vector<unsigned char>& bytes) {
    struct stat now {};
    if (retry([&] { return ::fstat(fd, &now); }) != 0) {
        return errno;
    }
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        retry([&] { return ::fchown(fd, old.st_uid, old.st_gid); }) != 0) {
        return errno == EPERM ? kCannotKeep : errno;
    }
    // After the owner: a change of owner clears the set-id bits.
    if (retry([&] { return ::fchmod(fd, old.st_mode & 07777); }) != 0 ||
        !sysfile::writeFully(fd, bytes.data(), bytes.size()) ||
        retry([&] { return ::fsync(fd); }) != 0) {
        return errno;
    }
    return 0;
}

} // namespace

int saveByRename(const Place& place, const struct stat& old,
                 const std::vector<unsigned char>& bytes) {
    const int folder = place.folder.get();
    const std::string own = place.name + ".new";
    const std::string staging = own.size() <= NAME_MAX ? own : "tamlo.new";
    const auto unlinkStaging = [&] {
        return retry([&] { return ::unlinkat(folder, staging.c_str(), 0); });
    };
    // A folder under the staging name is left alone, as is a folder the saver may not write:
    // the file is written in place then.
    if (unlinkStaging() != 0 && errno != ENOENT) {
        return kCannotKeep;
    }
    // O_EXCL with 0666: the umask applies as to any new file (mkstemp would force 0600).
    const Fd fd(retry([&] {
        return ::openat(folder, staging.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    }));
    if (!fd.valid()) {
        return errno == EACCES || errno == EPERM || errno == EEXIST ? kCannotKeep : errno;
    }
    int error = stage(fd.get(), old, bytes);
    if (error == 0 && retry([&] {
                          return ::renameat(folder, staging.c_str(), folder, place.name.c_str());
                      }) != 0) {
        // A sticky folder lets only the file's owner replace it.
        error = errno == EACCES || errno == EPERM ? kCannotKeep : errno;
    }
    if (error != 0) {
        unlinkStaging();
        return error;
    }
    // The table is in place now: a failure to make the rename durable is not the player's.
    const Fd dir(retry([&] { return ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (dir.valid()) {
        retry([&] { return ::fsync(dir.get()); });
    }
    return 0;
}

} // namespace game
