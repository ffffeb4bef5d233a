// How long a Close's save takes, alone and while another instance saves the same list.dat over
// and over, in a player's own folder (renamed) and written in place (a hard link beside it, as
// a shared table is). Prints the median, the 99th percentile and the worst of SAVES saves.
// Usage: closewhilesaving [SAVES]
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "game/resultsfile.h"

namespace {

namespace fs = std::filesystem;

game::BestTable table(char first) {
    game::BestTable t;
    for (int i = 0; i < game::kMaxEntries; ++i) {
        t.BestList[i] = {std::string(1, static_cast<char>(first + i)), 100 + i, 60 + i};
    }
    t.BestCount = game::kMaxEntries;
    return t;
}

double at(const std::vector<double>& sorted, double share) {
    return sorted[static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1))];
}

} // namespace

int main(int argc, char** argv) {
    const int saves = argc > 1 ? std::atoi(argv[1]) : 500;
    std::string pattern = (fs::temp_directory_path() / "tamlo-close-XXXXXX").string();
    if (saves < 1 || ::mkdtemp(pattern.data()) == nullptr) {
        return 1;
    }
    const fs::path dir = pattern;
    std::printf("%-40s %10s %10s %10s %7s\n", "A Close's save, ms", "median", "p99", "worst",
                "failed");
    for (const bool inPlace : {false, true}) {
        const fs::path file = dir / (inPlace ? "shared" : "own") / "list.dat";
        fs::create_directories(file.parent_path());
        game::saveBestTable(table('a'), file);
        if (inPlace) {
            fs::create_hard_link(file, file.parent_path() / "link");
        }
        for (const bool contended : {false, true}) {
            pid_t other = -1;
            if (contended) {
                other = ::fork();
                if (other == 0) {
                    for (;;) {
                        try {
                            game::saveBestTable(table('A'), file);
                        } catch (const game::FileError&) {
                            ::_exit(1);
                        }
                    }
                }
            }
            std::vector<double> ms;
            int failed = 0;
            for (int i = 0; i < saves; ++i) {
                const auto start = std::chrono::steady_clock::now();
                try {
                    game::saveBestTable(table('a'), file);
                } catch (const game::FileError&) {
                    ++failed;
                }
                ms.push_back(std::chrono::duration<double, std::milli>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
            }
            if (other > 0) {
                ::kill(other, SIGKILL);
                ::waitpid(other, nullptr, 0);
            }
            std::sort(ms.begin(), ms.end());
            const std::string label = std::string(inPlace ? "in place" : "renamed") +
                                      (contended ? ", another instance saving" : ", alone");
            std::printf("%-40s %10.3f %10.3f %10.3f %7d\n", label.c_str(), at(ms, 0.5),
                        at(ms, 0.99), ms.back(), failed);
        }
    }
    fs::remove_all(dir);
    return 0;
}
