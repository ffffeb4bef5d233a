// Prints where the program beside which it is placed keeps list.dat, then tries to save and load
// an entry there. Run by the results file tests from folders that Qt could not name.
#include <cstdio>

#include "game/resultsfile.h"

namespace {

std::string messageOf(void (*step)(const std::filesystem::path&),
                      const std::filesystem::path& file) {
    try {
        step(file);
    } catch (const game::FileError& e) {
        return e.what();
    }
    return "";
}

} // namespace

int main() {
    const std::filesystem::path file = game::listFileBesideExecutable();
    const std::string save = messageOf(
        [](const std::filesystem::path& f) {
            game::BestTable table;
            table.BestList[0] = {"A", 10, 0};
            table.BestCount = 1;
            game::saveBestTable(table, f);
        },
        file);
    const std::string load = messageOf(
        [](const std::filesystem::path& f) {
            game::BestTable table;
            game::loadBestTable(table, f);
        },
        file);
    std::printf("%s\nsave: %s\nload: %s\n", file.c_str(), save.c_str(), load.c_str());
    return 0;
}
