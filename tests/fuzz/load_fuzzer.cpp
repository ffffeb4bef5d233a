// Any bytes as list.dat: the load never crashes and yields at most nine entries of at most 15-byte
// names, and the table it yields saves and loads back equal.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "game/resultsfile.h"

namespace {

namespace fs = std::filesystem;

// The folder given by run.sh (TMPDIR), which removes it afterwards: libFuzzer's exit skips
// clean-up handlers.
const fs::path& folder() {
    // The static is set up once, on the first call, so every input of a run overwrites list.dat in
    // the same folder. mkdtemp replaces the X's inside the string itself, which is why pattern is
    // not const and the path is built only after the call.
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "tamlo-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return fs::path(pattern);
    }();
    return dir;
}

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

bool sameEntries(const game::BestTable& a, const game::BestTable& b) {
    if (a.BestCount != b.BestCount) {
        return false;
    }
    for (int i = 0; i < a.BestCount; ++i) {
        const game::TBestRec& x = a.BestList[i];
        const game::TBestRec& y = b.BestList[i];
        if (x.name != y.name || x.clicks != y.clicks || x.time != y.time) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path file = folder() / "list.dat";
    FILE* out = std::fopen(file.c_str(), "wb");
    check(out != nullptr, "cannot write the input");
    // An empty input skips fwrite, since data may then be null.
    check(size == 0 || std::fwrite(data, 1, size, out) == size, "cannot write the input");
    std::fclose(out);

    game::BestTable table;
    std::string error;
    try {
        game::loadBestTable(table, file);
    } catch (const game::FileError& e) {
        error = e.what();
    }
    check(error.empty() || error == game::kReadBeyondEndMessage, "an unexpected load failure");
    check(table.BestCount >= 0 && table.BestCount <= game::kMaxEntries, "more than nine entries");
    // A record takes 24 bytes and reading ends after the ninth, at 216 bytes. So 48 bytes load, 25
    // fail on the stray byte, and 217 load because the byte beyond the ninth record is not looked
    // at.
    check(error.empty() ==
              (size % game::kRecordSize == 0 || size >= game::kMaxEntries * game::kRecordSize),
          "a short end reported wrongly");
    for (int i = 0; i < table.BestCount; ++i) {
        check(table.BestList[i].name.size() <= game::kMaxNameLength, "a name beyond 15 bytes");
    }

    // This also runs after a failed load, on whatever entries the table then holds. No try
    // surrounds it, so a FileError from the save or the reload ends the run as a finding.
    game::saveBestTable(table, file);
    game::BestTable again;
    game::loadBestTable(again, file);
    check(sameEntries(table, again), "a save and reload changed the table");
    return 0;
}
