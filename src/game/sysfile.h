#pragma once
// File steps on descriptors, relative to an open folder so that no path length limit applies.
// Failures return -1 (or false) with errno set, as the system calls do.

#include <string>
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

// Opens the folder at path (relative paths from start, AT_FDCWD for the working folder) one
// component at a time, as O_PATH: only search permission is needed, and a path longer than
// PATH_MAX opens as well as a short one.
Fd openFolder(int start, const std::string& path);

// Splits a file path at its last '/': the folder part (with the separator, "" for none) and the
// name.
void splitPath(const std::string& file, std::string& folder, std::string& name);

// The target of a symbolic link, whatever its length; false with errno on failure.
bool readLink(int dirFd, const char* name, std::string& target);

// Reads until size bytes or the end of the file; the count read, or -1 with errno.
ssize_t readFully(int fd, unsigned char* buffer, std::size_t size);

// Writes all size bytes, going on after interrupted and short writes; false with errno when the
// system reports an error (ENOSPC when a write makes no progress).
bool writeFully(int fd, const unsigned char* data, std::size_t size);

// The running executable's path as bytes, "" when the system cannot give it.
std::string executablePath();

} // namespace game::sysfile
