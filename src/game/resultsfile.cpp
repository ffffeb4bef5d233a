#include "resultsfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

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

[[noreturn]] void fail(int errnum, FileStep step) {
    throw FileError(fileErrorMessage(errnum, step));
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
        if (!sysfile::lock(fd.get(), LOCK_EX)) {
            fail(errno, FileStep::Save);
        }
        if (here() && st.st_dev == mine.st_dev && st.st_ino == mine.st_ino) {
            return fd;
        }
    }
}

} // namespace

void loadBestTable(BestTable& table, const std::filesystem::path& file) {
    Place place;
    Fd fd;
    if (resolve(file, place)) {
        // Read and write access: a file the game could not save is reported at once.
        // O_NONBLOCK: a FIFO of that name fails instead of waiting for a writer.
        fd = Fd(retry([&] {
            return ::openat(place.folder.get(), place.name.c_str(),
                            O_RDWR | O_NONBLOCK | O_CLOEXEC);
        }));
    }
    if (!fd.valid() && (errno == ENOENT || errno == ENOTDIR)) {
        return;
    }
    table = BestTable{};
    // A save holds the lock while it writes: what is read is one save's whole table.
    if (!fd.valid() || !sysfile::lock(fd.get(), LOCK_SH)) {
        fail(errno, FileStep::Load);
    }
    std::array<unsigned char, kRecordSize> record{};
    while (table.BestCount < kMaxEntries) {
        const ssize_t n = sysfile::readFully(fd.get(), record.data(), record.size());
        if (n < 0) {
            fail(errno, FileStep::Load);
        }
        if (n == 0) {
            return;
        }
        if (n < kRecordSize) {
            throw FileError(kReadBeyondEndMessage);
        }
        table.BestList[table.BestCount++] = decodeRecord(record.data());
    }
}

// A save has two ways. Replacing the file by a renamed new one keeps the old table whole until
// the new one is complete, but makes a new file: it cannot keep hard links, an owner or group the
// saver may not give away, nor work in a folder the player cannot write or, when sticky, does not
// own. There the file is written in place instead, as a shared table always is.
void saveBestTable(const BestTable& table, const std::filesystem::path& file) {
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

} // namespace game
