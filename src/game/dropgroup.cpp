#include "dropgroup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "listplace.h"
#include "resultsfile.h"
#include "sysfile.h"

namespace game {

using sysfile::Fd;
using sysfile::retry;

namespace {

// The regular file that list.dat beside the executable leads to, open for reading and writing.
Fd openTable(const std::filesystem::path& file) {
    Place place;
    if (file.empty() || !resolve(file, place)) {
        return Fd{};
    }
    // O_NONBLOCK: a FIFO in its place fails at once instead of waiting for a writer.
    Fd fd(retry([&] {
        return ::openat(place.folder.get(), place.name.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }));
    struct stat st {};
    if (fd.valid() &&
        (retry([&] { return ::fstat(fd.get(), &st); }) != 0 || !S_ISREG(st.st_mode))) {
        fd.reset();
    }
    return fd;
}

} // namespace

bool keepTableAndDropGroup() {
    gid_t real = 0;
    gid_t effective = 0;
    gid_t saved = 0;
    if (::getresgid(&real, &effective, &saved) != 0) {
        return false;
    }
    if (effective == real && saved == real) {
        return true;
    }
    const std::filesystem::path file = listFileBesideExecutable();
    Fd table = openTable(file);
    if (::setresgid(real, real, real) != 0) {
        return false;
    }
    gid_t nowReal = 0;
    gid_t nowEffective = 0;
    gid_t nowSaved = 0;
    if (::getresgid(&nowReal, &nowEffective, &nowSaved) != 0) {
        return false;
    }
    if (nowReal != real || nowEffective != real || nowSaved != real) {
        errno = EPERM;
        return false;
    }
    if (table.valid()) {
        keepOpenTable(file, std::move(table));
    }
    return true;
}

} // namespace game
