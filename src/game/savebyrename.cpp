#include "savebyrename.h"

#include <climits>

#include <fcntl.h>
#include <unistd.h>

namespace game {

using sysfile::Fd;
using sysfile::retry;

namespace {

// A short name of its own beside the file, whatever the file's name.
std::string stagingName(const std::string& name) {
    const std::string own = name + ".new";
    return own.size() <= NAME_MAX ? own : "tamlo.new";
}

bool denied(int errnum) {
    return errnum == EACCES || errnum == EPERM;
}

// The staged file, removed again unless it took the file's name.
class Staged {
public:
    Staged(int folder, std::string name) : folder_(folder), name_(std::move(name)) {}
    Staged(const Staged&) = delete;
    Staged& operator=(const Staged&) = delete;
    ~Staged() {
        if (fd.valid()) {
            const int saved = errno;
            retry([&] { return ::unlinkat(folder_, name_.c_str(), 0); });
            errno = saved;
        }
    }
    // Clears the name and makes the file; kCannotKeep or an errno on failure.
    int make() {
        // A folder there is left alone: the file is then written in place.
        if (retry([&] { return ::unlinkat(folder_, name_.c_str(), 0); }) != 0 && errno != ENOENT) {
            return kCannotKeep;
        }
        // O_EXCL with 0666: the umask applies as to any new file (mkstemp would force 0600).
        fd = Fd(retry([&] {
            return ::openat(folder_, name_.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        }));
        return fd.valid() ? 0 : denied(errno) || errno == EEXIST ? kCannotKeep : errno;
    }
    int rename(const std::string& target) {
        if (retry([&] {
                return ::renameat(folder_, name_.c_str(), folder_, target.c_str());
            }) != 0) {
            return denied(errno) ? kCannotKeep : errno;
        }
        fd.reset();
        return 0;
    }

    Fd fd;

private:
    int folder_;
    std::string name_;
};

int giveItsOwnerAndMode(int fd, const struct stat& old) {
    struct stat now {};
    if (retry([&] { return ::fstat(fd, &now); }) != 0) {
        return errno;
    }
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        retry([&] { return ::fchown(fd, old.st_uid, old.st_gid); }) != 0) {
        return errno == EPERM ? kCannotKeep : errno;
    }
    // After the owner: a change of owner clears the set-id bits.
    return retry([&] { return ::fchmod(fd, old.st_mode & 07777); }) == 0 ? 0 : errno;
}

} // namespace

int saveByRename(const Place& place, const struct stat& old,
                 const std::vector<unsigned char>& bytes) {
    Staged staged(place.folder.get(), stagingName(place.name));
    int error = staged.make();
    if (error == 0) {
        error = giveItsOwnerAndMode(staged.fd.get(), old);
    }
    if (error == 0 && (!sysfile::writeFully(staged.fd.get(), bytes.data(), bytes.size()) ||
                       retry([&] { return ::fsync(staged.fd.get()); }) != 0)) {
        error = errno;
    }
    if (error == 0) {
        error = staged.rename(place.name);
    }
    if (error == 0) {
        // The table is in place now: a failure to make the rename durable is not the player's.
        const Fd folder(retry([&] {
            return ::openat(place.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }));
        if (folder.valid()) {
            retry([&] { return ::fsync(folder.get()); });
        }
    }
    return error;
}

} // namespace game
