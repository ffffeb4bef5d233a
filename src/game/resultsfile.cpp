#include "resultsfile.h"

#include <climits>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace game {

using sysfile::Fd;
using sysfile::retry;
using Clock = std::chrono::steady_clock;

std::string fileErrorMessage(int errnum, FileStep step) {
    switch (errnum) {
    case ENOENT:
        return step == FileStep::Load ? "File not found" : "Invalid filename";
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return "Invalid filename";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return "File access denied";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // the file size limit cuts a write short, as a full disk does
        return "Disk full";
    default:
        return "I/O error " + std::to_string(errnum);
    }
}

// The steps below, in the order a load or a save takes them: the kept descriptor or the file at
// the path, its lock, then reading the records or writing them in one of the two ways.
namespace {

[[noreturn]] void fail(int errnum, FileStep step) {
    throw FileError(fileErrorMessage(errnum, step));
}

// The descriptor that keepOpenTable kept, and its path.
struct Kept {
    std::filesystem::path file;
    Fd fd;
};

Kept& kept() {
    static Kept kept;
    return kept;
}

// The descriptor kept for file, or -1.
int keptFor(const std::filesystem::path& file) {
    return kept().fd.valid() && kept().file == file ? kept().fd.get() : -1;
}

// Gives up the lock of a step on the kept descriptor, which stays open.
struct Unlock {
    int fd;
    ~Unlock() {
        const int saved = errno;
        retry([&] { return ::flock(fd, LOCK_UN); });
        errno = saved;
    }
};

// Takes the step's lock on fd; false with errno. A save holds the lock while it writes, so what
// a load reads is one save's whole table. A holder past the deadline is not writing: a load goes
// on without the lock, and a save fails, leaving the file to it.
bool lockFor(FileStep step, int fd, Clock::time_point deadline) {
    if (sysfile::lock(fd, step == FileStep::Load ? LOCK_SH : LOCK_EX, deadline)) {
        return true;
    }
    if (errno == EWOULDBLOCK && step == FileStep::Save) {
        throw FileError(kHeldElsewhereMessage);
    }
    return errno == EWOULDBLOCK;
}

// Locks the kept descriptor for the step and goes back to its start; false with errno. Its file
// is never replaced, and is only ever written in place.
bool lockKept(FileStep step, int fd) {
    return lockFor(step, fd, Clock::now() + sysfile::kLockWait) && ::lseek(fd, 0, SEEK_SET) == 0;
}

// Whether the name at place still leads to the file open at fd.
bool stillThere(const Place& place, int fd) {
    struct stat here {};
    struct stat mine {};
    return place.stat(here) && sysfile::statOf(fd, mine) && here.st_dev == mine.st_dev &&
           here.st_ino == mine.st_ino;
}

// The file at place, as open() opens it, locked for the step; invalid with errno. A save that
// renamed a new file into place while this one waited for the old one's lock has replaced it:
// once locked, the name is looked at again, and a new file is opened and locked in its turn.
template <class Open> Fd openLocked(const Place& place, FileStep step, Open open) {
    const auto deadline = Clock::now() + sysfile::kLockWait;
    for (;;) {
        Fd fd = open();
        if (!fd.valid() || !lockFor(step, fd.get(), deadline)) {
            return Fd{};
        }
        if (stillThere(place, fd.get())) {
            return fd;
        }
    }
}

// Read and write access: a file the game could not save is reported at once. O_NONBLOCK: a FIFO
// of that name fails instead of waiting for a writer.
Fd openForLoad(const Place& place) {
    return place.open(O_RDWR | O_NONBLOCK);
}

// The regular file at place, open for writing, made empty where there is none (an empty file
// loads as no file does).
Fd openForSave(const Place& place) {
    for (;;) {
        // Nothing but a regular file is opened: a device or a FIFO is left as it is.
        struct stat st {};
        if (place.stat(st) && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
            errno = EACCES;
            return Fd{};
        }
        // Write access to the file itself first: a rename would replace even a read-only file.
        // O_NONBLOCK: a FIFO put there meanwhile fails at once instead of waiting for a reader.
        Fd fd = place.open(O_WRONLY | O_NONBLOCK | O_NOFOLLOW);
        if (!fd.valid() && errno == ENOENT) {
            fd = place.open(O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
            if (!fd.valid() && errno == EEXIST) {
                continue; // made meanwhile
            }
        }
        if (!fd.valid() || !sysfile::statOf(fd.get(), st)) {
            return Fd{};
        }
        if (!S_ISREG(st.st_mode)) {
            errno = EACCES;
            return Fd{};
        }
        return fd;
    }
}

// Reads the records from the descriptor's offset on into the emptied table.
void readRecords(BestTable& table, int fd) {
    table = BestTable{};
    std::array<unsigned char, kRecordSize> record{};
    while (table.BestCount < kMaxEntries) {
        const ssize_t n = sysfile::readFully(fd, record.data(), record.size());
        if (n < 0) {
            fail(errno, FileStep::Load);
        }
        if (n == 0) {
            return;
        }
        if (n < kRecordSize) {
            throw FileError(kReadBeyondEndMessage, FileError::Cause::Content);
        }
        table.BestList[table.BestCount++] = decodeRecord(record.data());
    }
}

// The in-place way, over the file open at fd from its offset 0: the file keeps its inode, so its
// links, owner and group stay, and only write access to the file itself is needed. The new bytes go
// over the old ones first and the file is cut after, so a kill at any moment leaves the old table
// or the new one whole. One write of at most 216 bytes from offset 0 lies in one page, which a kill
// cannot split, and grows the file with it (KEEP_SIZE below: no zero records before it). Until the
// cut, a shorter table that is not full is followed by the old one's later entries: every result
// either table held is still there.
void writeInPlace(int fd, const std::vector<unsigned char>& bytes) {
    struct stat st {};
    const auto length = static_cast<off_t>(bytes.size());
    // Room for the bytes before the first one changes, so that a full disk or a quota is met
    // here with the old table intact. Without it the write still lands whole or fails whole, on
    // a block the file has.
    const auto reserved = [&] {
        return length == 0 ||
               retry([&] { return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length); }) == 0 ||
               errno == EOPNOTSUPP || errno == ENOSYS;
    };
    if (!sysfile::statOf(fd, st) || !reserved() ||
        !sysfile::writeFully(fd, bytes.data(), bytes.size()) ||
        (length < st.st_size && retry([&] { return ::ftruncate(fd, length); }) != 0) ||
        retry([&] { return ::fsync(fd); }) != 0) {
        fail(errno, FileStep::Save);
    }
}

// Returned by a step of the rename way when the new file cannot be made as the old one is.
constexpr int kCannotKeep = -1;

// Gives the new file the old one's owner and mode, then writes the bytes and syncs them; 0,
// kCannotKeep or an errno.
int stage(int fd, const struct stat& old, const std::vector<unsigned char>& bytes) {
    struct stat now {};
    if (!sysfile::statOf(fd, now)) {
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

// The rename way: the new table is written whole beside the file under a staging name and then
// takes the file's name, so the old table stays whole until the new one is complete. The caller
// holds the file's lock, which every save takes first: no other save uses the staging name
// meanwhile, so whatever is found under it is a leftover and goes. False when the new file cannot
// be made as the old one, described by old, is (an owner or group the saver may not give away, a
// folder it may not write or, when sticky, does not own): nothing is changed then.
bool saveByRename(const Place& place, const struct stat& old,
                  const std::vector<unsigned char>& bytes) {
    const int folder = place.folder.get();
    const std::string own = place.name + ".new";
    const std::string staging = own.size() <= NAME_MAX ? own : "tamlo.new";
    const auto removeStaging = [&] {
        return retry([&] { return ::unlinkat(folder, staging.c_str(), 0); }) == 0;
    };
    // A folder under the staging name is left alone, as is a folder the saver may not write.
    if (!removeStaging() && errno != ENOENT) {
        return false;
    }
    // O_EXCL with 0666: the umask applies as to any new file (mkstemp would force 0600).
    const Fd fd = sysfile::openAt(folder, staging, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (!fd.valid()) {
        if (errno == EACCES || errno == EPERM || errno == EEXIST) {
            return false;
        }
        fail(errno, FileStep::Save);
    }
    int error = stage(fd.get(), old, bytes);
    if (error == 0 && retry([&] {
                          return ::renameat(folder, staging.c_str(), folder, place.name.c_str());
                      }) != 0) {
        // A sticky folder lets only the file's owner replace it.
        error = errno == EACCES || errno == EPERM ? kCannotKeep : errno;
    }
    if (error != 0) {
        removeStaging();
        if (error == kCannotKeep) {
            return false;
        }
        fail(error, FileStep::Save);
    }
    // The table is in place now: a failure to make the rename durable is not the player's.
    const Fd dir = sysfile::openAt(folder, ".", O_RDONLY | O_DIRECTORY);
    if (dir.valid()) {
        retry([&] { return ::fsync(dir.get()); });
    }
    return true;
}

} // namespace

void loadBestTable(BestTable& table, const std::filesystem::path& file) {
    if (const int fd = keptFor(file); fd >= 0) {
        const Unlock unlock{fd};
        if (!lockKept(FileStep::Load, fd)) {
            table = BestTable{};
            fail(errno, FileStep::Load);
        }
        readRecords(table, fd);
        return;
    }
    Place place;
    const Fd fd = resolve(file, place)
                      ? openLocked(place, FileStep::Load, [&] { return openForLoad(place); })
                      : Fd{};
    if (!fd.valid()) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return;
        }
        table = BestTable{};
        fail(errno, FileStep::Load);
    }
    readRecords(table, fd.get());
}

// A save has two ways. Replacing the file by a renamed new one keeps the old table whole until
// the new one is complete, but makes a new file: it cannot keep hard links, an owner or group the
// saver may not give away, nor work in a folder the player cannot write or, when sticky, does not
// own. There the file is written in place instead, as a kept table always is.
void saveBestTable(const BestTable& table, const std::filesystem::path& file) {
    const int kept = keptFor(file);
    Place place;
    if (kept < 0 && !resolve(file, place)) {
        fail(errno, FileStep::Save);
    }
    const std::vector<unsigned char> bytes = encodeTable(table);
    if (!sysfile::withinSizeLimit(bytes.size())) {
        fail(errno, FileStep::Save);
    }
    if (kept >= 0) {
        const Unlock unlock{kept};
        if (!lockKept(FileStep::Save, kept)) {
            fail(errno, FileStep::Save);
        }
        writeInPlace(kept, bytes);
        return;
    }
    const Fd fd = openLocked(place, FileStep::Save, [&] { return openForSave(place); });
    struct stat old {};
    if (!fd.valid() || !sysfile::statOf(fd.get(), old)) {
        fail(errno, FileStep::Save);
    }
    if (old.st_nlink > 1 || !saveByRename(place, old, bytes)) {
        writeInPlace(fd.get(), bytes);
    }
}

void keepOpenTable(const std::filesystem::path& file) {
    Place place;
    struct stat st {};
    Fd fd = resolve(file, place) ? openForLoad(place) : Fd{};
    if (fd.valid() && sysfile::statOf(fd.get(), st) && S_ISREG(st.st_mode)) {
        kept() = Kept{file, std::move(fd)};
    }
}

} // namespace game
