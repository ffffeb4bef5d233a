#include "listplace.h"

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace game {

using sysfile::Fd;
using sysfile::retry;

namespace {

// Opens the folder at path (relative paths from start) one component at a time.
Fd openFolder(int start, const std::string& path) {
    constexpr int kFlags = O_PATH | O_DIRECTORY;
    Fd folder = sysfile::openAt(start, !path.empty() && path.front() == '/' ? "/" : ".", kFlags);
    for (std::size_t begin = 0; folder.valid() && begin < path.size();) {
        const std::size_t end = std::min(path.find('/', begin), path.size());
        const std::string component = path.substr(begin, end - begin);
        begin = end + 1;
        if (!component.empty() && component != ".") {
            folder = sysfile::openAt(folder.get(), component, kFlags);
        }
    }
    return folder;
}

// The target of a symbolic link, whatever its length; false with errno on failure.
bool readLink(int dirFd, const char* name, std::string& target) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n =
            retry([&] { return ::readlinkat(dirFd, name, buffer.data(), buffer.size()); });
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

// Opens the folder of path (relative to start); false with errno.
bool locate(int start, const std::string& path, Place& place) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    place.name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (place.name.empty()) {
        errno = path.empty() ? EINVAL : EISDIR;
        return false;
    }
    place.folder = openFolder(start, folder);
    return place.folder.valid();
}

} // namespace

std::filesystem::path listFileBesideExecutable() {
    std::string exe;
    // The kernel gives up on paths beyond PATH_MAX; it cannot be told any other way.
    if (!readLink(AT_FDCWD, "/proc/self/exe", exe) || exe.empty() || exe.front() != '/') {
        return {};
    }
    // Cut at the last separator: a removed executable's path ends in " (deleted)" after it.
    return exe.substr(0, exe.rfind('/') + 1) + "list.dat";
}

bool resolve(const std::filesystem::path& file, Place& place) {
    if (!locate(AT_FDCWD, file.native(), place)) {
        return false;
    }
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (!place.stat(st) || !S_ISLNK(st.st_mode)) {
            return true; // a missing or unnamable file is the open's to report
        }
        std::string target;
        if (!readLink(place.folder.get(), place.name.c_str(), target)) {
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

} // namespace game
