#include "resultsfile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sysfile.h"

namespace game {

using sysfile::Fd;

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

void putInt32(unsigned char* out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<unsigned char>(bits >> (8 * i));
    }
}

std::int32_t getInt32(const unsigned char* in) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits |= std::uint32_t{in[i]} << (8 * i);
    }
    return static_cast<std::int32_t>(bits);
}

} // namespace

std::array<unsigned char, kRecordSize> encodeRecord(const TBestRec& rec) {
    std::array<unsigned char, kRecordSize> bytes{};
    const std::string name = cutName(rec.name);
    bytes[0] = static_cast<unsigned char>(name.size());
    std::copy(name.begin(), name.end(), bytes.begin() + 1);
    putInt32(&bytes[16], rec.clicks);
    putInt32(&bytes[20], rec.time);
    return bytes;
}

TBestRec decodeRecord(const unsigned char* bytes) {
    // A length byte beyond the name field must not reach into the numbers.
    const int length = std::min<int>(bytes[0], kMaxNameLength);
    TBestRec rec;
    rec.name.assign(reinterpret_cast<const char*>(bytes + 1), length);
    rec.clicks = getInt32(bytes + 16);
    rec.time = getInt32(bytes + 20);
    return rec;
}

std::filesystem::path listFileBesideExecutable() {
    const std::string exe = sysfile::executablePath();
    if (exe.empty()) {
        return {};
    }
    // Cut at the last separator: a removed executable's path ends in " (deleted)" after it.
    return exe.substr(0, exe.rfind('/') + 1) + "list.dat";
}

namespace {

[[noreturn]] void fail(int errnum, FileStep step) {
    throw FileError(fileErrorMessage(errnum, step));
}

// A file as its open folder and its name in it.
struct Place {
    Fd folder;
    std::string name;
};

// Opens the folder of path (relative to start); false with errno.
bool locate(int start, const std::string& path, Place& place) {
    std::string folder;
    sysfile::splitPath(path, folder, place.name);
    if (place.name.empty()) {
        errno = path.empty() ? EINVAL : EISDIR;
        return false;
    }
    place.folder = sysfile::openFolder(start, folder);
    return place.folder.valid();
}

// The file's place, with symbolic links of the name followed to the file they lead to, so that
// a save writes there instead of replacing the link.
bool resolve(const std::filesystem::path& file, Place& place) {
    if (!locate(AT_FDCWD, file.native(), place)) {
        return false;
    }
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::fstatat(place.folder.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(st.st_mode)) {
            return true; // a missing or unnamable file is the open's to report
        }
        std::string target;
        if (!sysfile::readLink(place.folder.get(), place.name.c_str(), target)) {
            return false;
        }
        Place next;
        if (!locate(place.folder.get(), target, next)) {
            return false;
        }
        place = std::move(next);
    }
    errno = ELOOP;
    return false;
}

std::vector<unsigned char> encodeTable(const BestTable& table) {
    std::vector<unsigned char> bytes;
    for (int i = 0; i < table.BestCount; ++i) {
        const auto record = encodeRecord(table.BestList[i]);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

// A short name of its own beside the file, whatever the file's name.
std::string stagingName(const std::string& name) {
    const std::string own = name + ".new";
    return own.size() <= NAME_MAX ? own : "tamlo.new";
}

bool deniedHere(int errnum) {
    return errnum == EACCES || errnum == EPERM;
}

// The new content, complete and synced, before it takes the file's name. An unnamed file is
// linked under the staging name only at the end: a save killed before that leaves nothing. What a
// killed save does leave under that name, the next save removes.
class Staged {
public:
    Staged(const Place& place, detail::Staging staging)
        : folder_(place.folder.get()), name_(stagingName(place.name)) {
        if (staging == detail::Staging::Unnamed) {
            fd_ = Fd(::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
            if (fd_.valid()) {
                ::flock(fd_.get(), LOCK_EX);
            }
            // File systems without unnamed files refuse in one of these ways.
            if (fd_.valid() || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
                return;
            }
        }
        named_ = true;
        openNamed();
    }
    Staged(const Staged&) = delete;
    Staged& operator=(const Staged&) = delete;
    ~Staged() {
        // While still locked: the name cannot be another save's yet.
        if (linked_) {
            ::unlinkat(folder_, name_.c_str(), 0);
        }
    }
    bool valid() const { return fd_.valid(); }
    int fd() const { return fd_.get(); }

    // Gives the staged content the file's name; false with errno. ENOENT: another save took
    // the staging name between its making and the rename; the content is lost with it.
    bool replace(const std::string& target) {
        if (!named_ && !link()) {
            return false;
        }
        // Another save may have taken the name over: never rename its unfinished file.
        if (named_ && !sameFile(fd_.get())) {
            linked_ = false; // the name is another save's now
            errno = ENOENT;
            return false;
        }
        if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0) {
            if (errno == ENOENT) {
                linked_ = false;
            }
            return false;
        }
        linked_ = false;
        return true;
    }

private:
    void openNamed() {
        // O_EXCL with 0666: the umask applies as to any new file (mkstemp would force 0600).
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            fd_ = Fd(::openat(folder_, name_.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
            if (fd_.valid()) {
                ::flock(fd_.get(), LOCK_EX);
                linked_ = true;
                return;
            }
            if (errno != EEXIST || !clearName()) {
                return;
            }
        }
        errno = EBUSY;
    }

    bool link() {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            int rc = ::linkat(AT_FDCWD, self.c_str(), folder_, name_.c_str(), AT_SYMLINK_FOLLOW);
            if (rc != 0 && errno == ENOENT) {
                // No /proc: the direct form, which needs privilege.
                rc = ::linkat(fd_.get(), "", folder_, name_.c_str(), AT_EMPTY_PATH);
            }
            if (rc == 0) {
                linked_ = true;
                return true;
            }
            if (errno != EEXIST || !clearName()) {
                return false;
            }
        }
        errno = EBUSY;
        return false;
    }

    // The staging name is taken. Each save holds a lock on its staged file, which dies with the
    // save: an unlocked file there is the leftover of an interrupted save and is removed; a locked
    // one is another save's, and is waited for a moment. True when worth another try.
    bool clearName() const {
        const Fd other(
            ::openat(folder_, name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!other.valid()) {
            return errno == ENOENT;
        }
        if (::flock(other.get(), LOCK_EX | LOCK_NB) != 0) {
            ::usleep(1000);
            return errno == EWOULDBLOCK;
        }
        // Only if the name still means the file found unlocked.
        if (!sameFile(other.get())) {
            return true;
        }
        return ::unlinkat(folder_, name_.c_str(), 0) == 0 || errno == ENOENT;
    }

    bool sameFile(int fd) const {
        struct stat mine {};
        struct stat there {};
        return ::fstat(fd, &mine) == 0 &&
               ::fstatat(folder_, name_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
               mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
    }

    // Up to about two seconds of waiting for another save.
    static constexpr int kAttempts = 2000;

    int folder_;
    std::string name_;
    Fd fd_;
    bool named_ = false;
    bool linked_ = false;
};

enum class Outcome { Done, CannotKeep, LostTheRace };

// A save has two ways. Replacing the file by a renamed new one keeps the old content whole until
// the new one is complete, but makes a new file: it cannot keep hard links, an owner or group the
// saver may not give away, nor work in a folder the player cannot write or, when sticky, does not
// own. There the file is written in place instead.
Outcome replaceByRename(const Place& place, const std::vector<unsigned char>& bytes,
                        const struct stat* old, detail::Staging staging) {
    Staged staged(place, staging);
    if (!staged.valid()) {
        if (deniedHere(errno)) {
            return Outcome::CannotKeep;
        }
        fail(errno, FileStep::Save);
    }
    if (old) {
        struct stat now {};
        if (::fstat(staged.fd(), &now) != 0) {
            fail(errno, FileStep::Save);
        }
        if (now.st_uid != old->st_uid || now.st_gid != old->st_gid) {
            if (::fchown(staged.fd(), old->st_uid, old->st_gid) != 0) {
                if (errno == EPERM) {
                    return Outcome::CannotKeep;
                }
                fail(errno, FileStep::Save);
            }
        }
        // After the owner: a change of owner clears the set-id bits.
        if (::fchmod(staged.fd(), old->st_mode & 07777) != 0) {
            fail(errno, FileStep::Save);
        }
    }
    if (!sysfile::writeFully(staged.fd(), bytes.data(), bytes.size()) ||
        ::fsync(staged.fd()) != 0) {
        fail(errno, FileStep::Save);
    }
    if (!staged.replace(place.name)) {
        if (old && deniedHere(errno)) {
            return Outcome::CannotKeep;
        }
        if (errno == ENOENT) {
            return Outcome::LostTheRace;
        }
        fail(errno, FileStep::Save);
    }
    // The table is in place now: a failure to make the rename durable is not the player's.
    const Fd folder(::openat(place.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) {
        ::fsync(folder.get());
    }
    return Outcome::Done;
}

void writeInPlace(int fd, const std::vector<unsigned char>& bytes) {
    if (::ftruncate(fd, 0) != 0 || !sysfile::writeFully(fd, bytes.data(), bytes.size()) ||
        ::fsync(fd) != 0) {
        fail(errno, FileStep::Save);
    }
}

} // namespace

void loadBestTable(BestTable& table, const std::filesystem::path& file) {
    Place place;
    Fd fd;
    if (resolve(file, place)) {
        // Read and write access: a file the game could not save is reported at once.
        // O_NONBLOCK: a FIFO of that name fails instead of waiting for a writer.
        fd = Fd(::openat(place.folder.get(), place.name.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    }
    if (!fd.valid() && (errno == ENOENT || errno == ENOTDIR)) {
        return;
    }
    table = BestTable{};
    if (!fd.valid()) {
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

void saveBestTable(const BestTable& table, const std::filesystem::path& file) {
    detail::saveBestTable(table, file, detail::Staging::Unnamed);
}

void detail::saveBestTable(const BestTable& table, const std::filesystem::path& file,
                           Staging staging) {
    Place place;
    if (!resolve(file, place)) {
        fail(errno, FileStep::Save);
    }
    // Write access to the file itself is asked first: a rename would replace even a read-only
    // file. O_NONBLOCK: a FIFO of that name fails at once instead of waiting for a reader.
    const Fd existing(::openat(place.folder.get(), place.name.c_str(),
                               O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    std::optional<struct stat> old;
    if (existing.valid()) {
        old.emplace();
        if (::fstat(existing.get(), &*old) != 0) {
            fail(errno, FileStep::Save);
        }
    } else if (errno != ENOENT) {
        fail(errno, FileStep::Save);
    }
    const std::vector<unsigned char> bytes = encodeTable(table);
    const bool regular = old && S_ISREG(old->st_mode);
    if (regular && old->st_nlink > 1) {
        writeInPlace(existing.get(), bytes);
        return;
    }
    // Another instance saving at the same moment can take the staging name: stage again.
    Outcome outcome = Outcome::LostTheRace;
    for (int attempt = 0; attempt < 20 && outcome == Outcome::LostTheRace; ++attempt) {
        outcome = replaceByRename(place, bytes, old ? &*old : nullptr, staging);
    }
    if (outcome == Outcome::Done) {
        return;
    }
    if (outcome == Outcome::LostTheRace) {
        fail(EBUSY, FileStep::Save);
    }
    if (!regular) {
        fail(EACCES, FileStep::Save);
    }
    writeInPlace(existing.get(), bytes);
}

} // namespace game
