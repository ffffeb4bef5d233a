#pragma once
// Where list.dat is: beside the running executable, and through the symbolic links of its name
// to the file they lead to, so that a save writes there instead of replacing the link. A place
// holds its folder open: a step goes on in the folder it resolved, whatever happens to the path
// above it meanwhile.

#include <filesystem>
#include <string>

#include "sysfile.h"

namespace game {

// list.dat in the folder of the running executable, taken from the system as bytes; empty when
// the system cannot tell (load and save then fail with "Invalid filename").
std::filesystem::path listFileBesideExecutable();

// A file as its open folder (O_PATH: only search permission is needed, and a path longer than
// PATH_MAX opens as well as a short one) and its name in it.
struct Place {
    sysfile::Fd folder;
    std::string name;

    sysfile::Fd open(int flags, mode_t mode = 0) const {
        return sysfile::openAt(folder.get(), name, flags, mode);
    }
    bool stat(struct stat& st) const { return sysfile::statAt(folder.get(), name, st); }
};

// The place of file with the links of its name followed; false with errno. A missing file is
// not a failure: its place is where it would be made.
bool resolve(const std::filesystem::path& file, Place& place);

} // namespace game
