/*
 * Repeats POSIX calls until the work is done or has plainly failed, and keeps errno meaningful on
 * every path, since both ways of saving return it as their result. Descriptors pass from one Fd to
 * another by release, which leaves -1 behind, so a descriptor has one owner that closes it.
 */
#include "sysfile.h"

#include <utility>

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace game::sysfile {

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        // The self check above matters here: closing first would leave release only -1 to hand
        // back.
        reset();
        fd_ = other.release();
    }
    return *this;
}

int Fd::release() {
    return std::exchange(fd_, -1);
}

void Fd::reset() {
    if (fd_ >= 0) {
        const int saved = errno;
        ::close(std::exchange(fd_, -1)); // never again: the descriptor is gone even on EINTR
        errno = saved;
    }
}

ssize_t readFully(int fd, unsigned char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = retry([&] { return ::read(fd, buffer + done, size - done); });
        if (n < 0) {
            return -1;
        }
        // End of file, so a count below size means a short file and not an error.
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

bool writeFully(int fd, const unsigned char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = retry([&] { return ::write(fd, data + done, size - done); });
        if (n < 0) {
            return false;
        }
        // A zero result sets no errno and would loop forever, so it is turned into a failure.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool withinSizeLimit(std::size_t size) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        size > limit.rlim_cur) {
        errno = EFBIG;
        return false;
    }
    return true;
}

bool lock(int fd, int op) {
    if (retry([&] { return ::flock(fd, op); }) == 0) {
        return true;
    }
    return errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS;
}

} // namespace game::sysfile
