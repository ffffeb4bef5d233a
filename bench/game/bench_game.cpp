#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "game/play.h"
#include "game/results.h"

namespace {

namespace fs = std::filesystem;

game::BestTable fullTable() {
    game::BestTable table;
    for (int i = 0; i < game::kMaxEntries; ++i) {
        table.BestList[i] = {"Player " + std::to_string(i), 100 + 10 * i, 60 + i};
    }
    table.BestCount = game::kMaxEntries;
    return table;
}

void BM_Deal(benchmark::State& state) {
    game::Random random(1);
    game::Board board;
    for (auto _ : state) {
        board.deal(random);
        benchmark::DoNotOptimize(board.cells());
    }
}
BENCHMARK(BM_Deal);

void BM_Click(benchmark::State& state) {
    game::Game game;
    for (game::position p = 1; p <= game::kCells; ++p) {
        game.board().setValue(p, p % game::kCells);
    }
    game.click(12); // off the solved board, so no click ends the game
    // The tile at 16 slides back and forth between 12 and 16.
    game::position clicked = 16;
    for (auto _ : state) {
        benchmark::DoNotOptimize(game.click(clicked));
        clicked = clicked == 16 ? 12 : 16;
    }
}
BENCHMARK(BM_Click);

// Includes copying the full table, since every recorded result changes it.
void BM_RecordResultIntoFullTable(benchmark::State& state) {
    const game::BestTable full = fullTable();
    const auto askName = [] { return std::string("Newcomer"); };
    for (auto _ : state) {
        game::BestTable table = full;
        benchmark::DoNotOptimize(game::recordResult(table, 130, 1, askName));
    }
}
BENCHMARK(BM_RecordResultIntoFullTable);

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "tamlo-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
    }
    ~TempDir() { fs::remove_all(path_); }
    fs::path file() const { return path_ / "list.dat"; }

private:
    fs::path path_;
};

void BM_LoadNineRecords(benchmark::State& state) {
    const TempDir dir;
    game::saveBestTable(fullTable(), dir.file());
    for (auto _ : state) {
        game::BestTable table;
        game::loadBestTable(table, dir.file());
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(BM_LoadNineRecords);

void BM_SaveNineRecords(benchmark::State& state) {
    const TempDir dir;
    const game::BestTable table = fullTable();
    for (auto _ : state) {
        game::saveBestTable(table, dir.file());
    }
}
BENCHMARK(BM_SaveNineRecords);

} // namespace

BENCHMARK_MAIN();
