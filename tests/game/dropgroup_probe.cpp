// Started set-group-id by the tests: gives up the group as the program does first of all, then
// prints its groups before and after, loads the table beside it, saves it with one result more
// and loads it again. Each line: "what: outcome".
#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include "game/dropgroup.h"
#include "game/listplace.h"
#include "game/resultsfile.h"

namespace {

std::string groups() {
    gid_t real = 0;
    gid_t effective = 0;
    gid_t saved = 0;
    ::getresgid(&real, &effective, &saved);
    return std::to_string(real) + " " + std::to_string(effective) + " " + std::to_string(saved);
}

// The Gid line of /proc/self/status: real, effective, saved and file system group.
std::string statusGid() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Gid:", 0) == 0) {
            return line;
        }
    }
    return "no Gid line";
}

std::string names(const game::BestTable& table) {
    std::string out;
    for (int i = 0; i < table.BestCount; ++i) {
        out += table.BestList[i].name;
    }
    return out.empty() ? "(empty)" : out;
}

template <class Step> std::string outcome(Step step) {
    try {
        return step();
    } catch (const game::FileError& e) {
        return e.what();
    }
}

} // namespace

int main() {
    std::printf("start: %s\n", groups().c_str());
    if (!game::keepTableAndDropGroup()) {
        std::perror("drop");
        return 1;
    }
    std::printf("after: %s\n%s\n", groups().c_str(), statusGid().c_str());
    const std::filesystem::path file = game::listFileBesideExecutable();
    game::BestTable table;
    std::printf("load: %s\n", outcome([&] {
                                  game::loadBestTable(table, file);
                                  return names(table);
                              }).c_str());
    std::printf("save: %s\n", outcome([&] {
                                  game::insertResult(table, table.BestCount, {"P", 99, 9});
                                  game::saveBestTable(table, file);
                                  return std::string("saved");
                              }).c_str());
    game::BestTable again;
    std::printf("again: %s\n", outcome([&] {
                                   game::loadBestTable(again, file);
                                   return names(again);
                               }).c_str());
    return 0;
}
