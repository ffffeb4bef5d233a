#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileerror.h"
#include "results.h"

namespace game {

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
        return kDiskFullMessage;
    default:
        return "I/O error " + std::to_string(errnum);
    }
}

namespace {

using std::filesystem::path;

[[noreturn]] void fail(int errnum, FileStep step) {
    throw FileError(fileErrorMessage(errnum, step));
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Fewer than size bytes only at the end of the file; -1 with errno on failure.
ssize_t readFully(int fd, unsigned char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// rename would replace even a read-only file, so write access to the existing file is asked for
// first. Returns its permission bits, or nothing when there is no file yet.
std::optional<mode_t> existingMode(const path& file) {
    // O_NONBLOCK: a FIFO of that name fails instead of waiting for a reader.
    const Fd fd(::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        fail(errno, FileStep::Save);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        fail(errno, FileStep::Save);
    }
    return st.st_mode & 07777;
}

// The new content is written beside the file and renamed over it, so the old file stays whole
// until the new one is complete. Removed again unless it replaced the file.
class TempFile {
public:
    explicit TempFile(const path& target) {
        // Created through open with 0666 so the umask applies as to any new file; mkstemp would
        // force 0600.
        const std::string base = target.string() + "." + std::to_string(::getpid()) + ".";
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = base + std::to_string(attempt);
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0 || errno != EEXIST) {
                break;
            }
        }
        if (fd_ < 0) {
            fail(errno, FileStep::Save);
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    int fd() const { return fd_; }

    void replace(const path& target) {
        // Some file systems report a failed write only at close.
        if (::close(std::exchange(fd_, -1)) != 0) {
            fail(errno, FileStep::Save);
        }
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            fail(errno, FileStep::Save);
        }
        path_.clear();
    }

private:
    std::string path_;
    int fd_ = -1;
};

} // namespace

void loadBestTable(BestTable& table, const path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        return;
    }
    table = BestTable{};
    // Read and write access: a file the game could not save is reported at once.
    const Fd fd(::open(file.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        fail(errno, FileStep::Load);
    }
    std::array<unsigned char, kRecordSize> record{};
    while (table.BestCount < kMaxEntries) {
        const ssize_t n = readFully(fd.get(), record.data(), record.size());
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

void saveBestTable(const BestTable& table, const path& file) {
    const std::optional<mode_t> mode = existingMode(file);
    const path dir = file.has_parent_path() ? file.parent_path() : path(".");
    const Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() < 0) {
        fail(errno, FileStep::Save);
    }
    std::vector<unsigned char> bytes;
    for (int i = 0; i < table.BestCount; ++i) {
        const auto record = encodeRecord(table.BestList[i]);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }

    TempFile temp(file);
    if (mode && ::fchmod(temp.fd(), *mode) != 0) {
        fail(errno, FileStep::Save);
    }
    if (!bytes.empty()) {
        const ssize_t written = ::write(temp.fd(), bytes.data(), bytes.size());
        if (written < 0) {
            fail(errno, FileStep::Save);
        }
        if (static_cast<std::size_t>(written) != bytes.size()) {
            throw FileError(kDiskFullMessage);
        }
    }
    if (::fsync(temp.fd()) != 0) {
        fail(errno, FileStep::Save);
    }
    temp.replace(file);
    // Makes the rename itself durable.
    if (::fsync(dirFd.get()) != 0) {
        fail(errno, FileStep::Save);
    }
}

} // namespace game
