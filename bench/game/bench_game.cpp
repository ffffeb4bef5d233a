#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "game/play.h"
#include "game/resultsfile.h"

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
        benchmark::DoNotOptimize(board);
    }
}
BENCHMARK(BM_Deal);

void BM_Click(benchmark::State& state) {
    // Tiles 1 and 2 swapped, so no click solves the board; the tile at 15 slides between 15 and 16.
    game::Game game;
    for (game::position p = 1; p <= game::kCells; ++p) {
        game.board().setValue(p, p % game::kCells);
    }
    game.board().setValue(1, 2);
    game.board().setValue(2, 1);
    game::position clicked = 15;
    for (auto _ : state) {
        const game::ClickOutcome outcome = game.click(clicked);
        if (!outcome.move) {
            state.SkipWithError("the click moved nothing");
            break;
        }
        clicked = outcome.move->to;
    }
}
BENCHMARK(BM_Click);

// Includes copying the full table, since every recorded result changes it.
void BM_RecordResultIntoFullTable(benchmark::State& state) {
    const game::BestTable full = fullTable();
    for (auto _ : state) {
        game::BestTable table = full;
        const int slot = game::rankResult(table, 130, 1);
        if (slot >= 0) {
            game::insertResult(table, slot, {"Newcomer", 130, 1});
        }
        benchmark::DoNotOptimize(table);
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
