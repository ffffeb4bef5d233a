#include "sysfile.h"

#include <cerrno>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace game::sysfile {

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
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
        ::close(std::exchange(fd_, -1));
        errno = saved;
    }
}

Fd openFolder(int start, const std::string& path) {
    constexpr int kFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    const bool absolute = !path.empty() && path.front() == '/';
    Fd folder(::openat(start, absolute ? "/" : ".", kFlags));
    std::size_t begin = 0;
    while (folder.valid() && begin < path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string component = path.substr(begin, end - begin);
        begin = end + 1;
        if (component.empty() || component == ".") {
            continue;
        }
        folder = Fd(::openat(folder.get(), component.c_str(), kFlags));
    }
    return folder;
}

void splitPath(const std::string& file, std::string& folder, std::string& name) {
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos) {
        folder.clear();
        name = file;
    } else {
        folder = file.substr(0, slash + 1);
        name = file.substr(slash + 1);
    }
}

bool readLink(int dirFd, const char* name, std::string& target) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlinkat(dirFd, name, buffer.data(), buffer.size());
        if (n < 0) {
            return false;
        }
        if (static_cast<std::size_t>(n) < buffer.size()) {
            target.assign(buffer.data(), static_cast<std::size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

ssize_t readFully(int fd, unsigned char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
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

bool writeFully(int fd, const unsigned char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string executablePath() {
    std::string path;
    // The kernel gives up on paths beyond PATH_MAX; it cannot be told any other way.
    if (!readLink(AT_FDCWD, "/proc/self/exe", path) || path.empty() || path.front() != '/') {
        return "";
    }
    return path;
}

} // namespace game::sysfile
