#include "resultsfile.h"

#include <chrono>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "savebyrename.h"
#include "saveinplace.h"
#include "sysfile.h"

namespace game {

using sysfile::Fd;
using sysfile::retry;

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
        return kDiskFullMessage;
    default:
        return "I/O error " + std::to_string(errnum);
    }
}

namespace {

using Clock = std::chrono::steady_clock;
using sysfile::Locked;

[[noreturn]] void fail(int errnum, FileStep step) {
    throw FileError(fileErrorMessage(errnum, step));
}

struct KeptTable {
    std::filesystem::path file;
    Fd fd;
};

KeptTable& keptTable() {
    static KeptTable kept;
    return kept;
}

// The descriptor kept for file, or -1.
int keptFor(const std::filesystem::path& file) {
    const KeptTable& kept = keptTable();
    return kept.fd.valid() && kept.file == file ? kept.fd.get() : -1;
}

// Gives up a lock taken on a descriptor that stays open.
class Unlock {
public:
    explicit Unlock(int fd) : fd_(fd) {}
    Unlock(const Unlock&) = delete;
    Unlock& operator=(const Unlock&) = delete;
    ~Unlock() {
        const int saved = errno;
        retry([&] { return ::flock(fd_, LOCK_UN); });
        errno = saved;
    }

private:
    int fd_;
};

// A save's lock, or the failure to have it.
void lockForSave(int fd, Clock::time_point deadline) {
    switch (sysfile::lock(fd, LOCK_EX, deadline)) {
    case Locked::TimedOut:
        throw FileError(kHeldElsewhereMessage);
    case Locked::Failed:
        fail(errno, FileStep::Save);
    default:
        break;
    }
}

// Whether the name at place no longer leads to the file open at fd.
bool replaced(const Place& place, int fd) {
    struct stat here {};
    struct stat mine {};
    return retry([&] {
               return ::fstatat(place.folder.get(), place.name.c_str(), &here, AT_SYMLINK_NOFOLLOW);
           }) != 0 ||
           retry([&] { return ::fstat(fd, &mine); }) != 0 || here.st_dev != mine.st_dev ||
           here.st_ino != mine.st_ino;
}

// The regular file at place, open for writing and locked, made empty where there is none (an
// empty file loads as no file does). A save that waited for the lock may find that another one
// replaced the file meanwhile: it takes the new one.
Fd openLocked(const Place& place, struct stat& st) {
    const int folder = place.folder.get();
    const char* name = place.name.c_str();
    const auto here = [&] {
        return retry([&] { return ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW); }) == 0;
    };
    const auto deadline = Clock::now() + sysfile::kLockWait;
    for (;;) {
        // Nothing but a regular file is opened: a device or a FIFO is left as it is.
        if (here() && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
            fail(EACCES, FileStep::Save);
        }
        // Write access to the file itself first: a rename would replace even a read-only file.
        // O_NONBLOCK: a FIFO put there meanwhile fails at once instead of waiting for a reader.
        Fd fd(retry([&] {
            return ::openat(folder, name, O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        }));
        if (!fd.valid() && errno == ENOENT) {
            fd = Fd(retry([&] {
                return ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                0666);
            }));
            if (!fd.valid() && errno == EEXIST) {
                continue;
            }
        }
        struct stat mine {};
        if (!fd.valid() || retry([&] { return ::fstat(fd.get(), &mine); }) != 0) {
            fail(errno, FileStep::Save);
        }
        if (!S_ISREG(mine.st_mode)) {
            fail(EACCES, FileStep::Save);
        }
        lockForSave(fd.get(), deadline);
        if (here() && st.st_dev == mine.st_dev && st.st_ino == mine.st_ino) {
            return fd;
        }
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

// Read and write access: a file the game could not save is reported at once.
// O_NONBLOCK: a FIFO of that name fails instead of waiting for a writer.
Fd openForLoad(const std::filesystem::path& file, Place& place) {
    if (!resolve(file, place)) {
        return Fd{};
    }
    return Fd(retry([&] {
        return ::openat(place.folder.get(), place.name.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }));
}

// The kept descriptor's file is never replaced: every save of it goes through it, in place.
void loadThrough(BestTable& table, int fd) {
    if (sysfile::lock(fd, LOCK_SH, Clock::now() + sysfile::kLockWait) == Locked::Failed) {
        table = BestTable{};
        fail(errno, FileStep::Load);
    }
    const Unlock unlock(fd);
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        table = BestTable{};
        fail(errno, FileStep::Load);
    }
    readRecords(table, fd);
}

void saveThrough(const std::vector<unsigned char>& bytes, int fd) {
    lockForSave(fd, Clock::now() + sysfile::kLockWait);
    const Unlock unlock(fd);
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        fail(errno, FileStep::Save);
    }
    if (const int error = writeInPlace(fd, bytes)) {
        fail(error, FileStep::Save);
    }
}

} // namespace

void loadBestTable(BestTable& table, const std::filesystem::path& file) {
    if (const int kept = keptFor(file); kept >= 0) {
        loadThrough(table, kept);
        return;
    }
    const auto deadline = Clock::now() + sysfile::kLockWait;
    Place place;
    Fd fd = openForLoad(file, place);
    for (;;) {
        if (!fd.valid() && (errno == ENOENT || errno == ENOTDIR)) {
            return;
        }
        // A save holds the lock while it writes: what is read is one save's whole table. A
        // holder past the deadline is not writing, and the file is read without the lock.
        const Locked got = fd.valid() ? sysfile::lock(fd.get(), LOCK_SH, deadline) : Locked::Failed;
        if (got == Locked::Failed) {
            table = BestTable{};
            fail(errno, FileStep::Load);
        }
        // While this one waited, a save may have renamed a new file into place: that one is the
        // table now.
        if ((got != Locked::AfterWait && got != Locked::TimedOut) || !replaced(place, fd.get())) {
            break;
        }
        fd = openForLoad(file, place);
    }
    readRecords(table, fd.get());
}

// A save has two ways. Replacing the file by a renamed new one keeps the old table whole until
// the new one is complete, but makes a new file: it cannot keep hard links, an owner or group the
// saver may not give away, nor work in a folder the player cannot write or, when sticky, does not
// own. There the file is written in place instead, as a shared table always is.
void saveBestTable(const BestTable& table, const std::filesystem::path& file) {
    if (const int kept = keptFor(file); kept >= 0) {
        const std::vector<unsigned char> bytes = encodeTable(table);
        if (!sysfile::withinSizeLimit(bytes.size())) {
            fail(errno, FileStep::Save);
        }
        saveThrough(bytes, kept);
        return;
    }
    Place place;
    if (!resolve(file, place)) {
        fail(errno, FileStep::Save);
    }
    const std::vector<unsigned char> bytes = encodeTable(table);
    if (!sysfile::withinSizeLimit(bytes.size())) {
        fail(errno, FileStep::Save);
    }
    struct stat old {};
    const Fd fd = openLocked(place, old);
    int error = old.st_nlink > 1 ? kCannotKeep : saveByRename(place, old, bytes);
    if (error == kCannotKeep) {
        error = writeInPlace(fd.get(), bytes);
    }
    if (error != 0) {
        fail(error, FileStep::Save);
    }
}

void keepOpenTable(const std::filesystem::path& file, Fd fd) {
    keptTable() = KeptTable{file, std::move(fd)};
}

} // namespace game
