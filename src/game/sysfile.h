#pragma once
// The system calls of the table's file as its code needs them: descriptors that close themselves,
// calls made again when a signal interrupts them, and a lock waited for until a deadline at most.
// Failures return false or an invalid Fd with errno set, as the system calls do.

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace game::sysfile {

// Owns a descriptor; closing it keeps errno, so a failure's errno survives the cleanup.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    void reset();

private:
    int fd_ = -1;
};

// The result of call(), made again for as long as it fails with EINTR.
template <class Call> auto retry(Call call) {
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR) {
            return result;
        }
    }
}

// openat with O_CLOEXEC, and the state of a name in a folder (a link itself, not followed) or of
// an open file.
Fd openAt(int folder, const std::string& name, int flags, mode_t mode = 0);
bool statAt(int folder, const std::string& name, struct stat& st);
bool statOf(int fd, struct stat& st);

// Reads until size bytes or the end of the file; the count read, or -1.
ssize_t readFully(int fd, unsigned char* buffer, std::size_t size);

// Writes all size bytes, going on after interrupted and short writes; ENOSPC when a write makes
// no progress.
bool writeFully(int fd, const unsigned char* data, std::size_t size);

// Whether a file of size bytes is within the file size limit; EFBIG when not. A write beyond it
// would be cut short and raise SIGXFSZ, and fallocate does not always look at it.
bool withinSizeLimit(std::size_t size);

// How long a lock is waited for. A save holds it for microseconds: a holder past this is not
// saving but stopped, hung, or holding it on purpose.
inline constexpr std::chrono::milliseconds kLockWait{2000};

// Takes the flock lock op (LOCK_SH or LOCK_EX), waiting for it until the deadline at most;
// EWOULDBLOCK when it is still held then. A file system that keeps no such locks (some network
// and user-space ones) is no failure: the file is then used unlocked, as it was before saves took
// turns.
bool lock(int fd, int op, std::chrono::steady_clock::time_point deadline);

} // namespace game::sysfile
