// Saves killed at random moments, and two programs saving one table at once, in a player's own
// folder (the renamed way) and in a table shared by every user (the in-place way).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "filetest.h"
#include "game/resultsfile.h"

namespace game {
namespace {

using namespace testing;

using SaveKillTest = FileTest;

// The seed of the kill moments: TAMLO_KILL_SEED, or a fresh one, printed either way.
unsigned killSeed() {
    const char* given = std::getenv("TAMLO_KILL_SEED");
    const unsigned seed =
        given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    std::printf("kill moments from seed %u (TAMLO_KILL_SEED=%u repeats them)\n", seed, seed);
    return seed;
}

// Why this test cannot save as an ordinary user, or "".
std::string cannotChangeUser() {
    if (::geteuid() != 0) {
        return "a root-owned shared table and a saver of another user need root";
    }
    const std::string why = asUser(kNobody, kNobody, {}, [] { return std::string(); });
    return why.empty() ? "" : "cannot save as nobody: " + why;
}

// The child saves these in turn until its own timer kills it. The loader must then read one of
// them whole; where a full table gives way to a shorter one in place, the state between the write
// and the cut is the shorter table whole, then the full one's later entries.
void killSavesAtRandomMoments(const fs::path& file, bool shared) {
    const BestTable tables[3] = {tableOf(entries(9, 'A')), tableOf(entries(9, 'a')),
                                 tableOf(entries(5, 'K'))};
    std::set<std::string> allowed = {"ABCDEFGHI", "abcdefghi", "KLMNO"};
    if (shared) {
        allowed.insert("KLMNOfghi");
    }
    writeFile(file, records(9, 'A'));
    constexpr int kRounds = 300;
    std::mt19937 random(killSeed());
    std::uniform_int_distribution<long> delay(1, 2000); // microseconds; 0 would disarm
    std::map<std::string, int> seen;
    int litter = 0;
    for (int round = 0; round < kRounds; ++round) {
        const long killAfterUs = delay(random);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (shared && !becomeUser(kNobody, kNobody).empty()) {
                ::_exit(3);
            }
            // The child arms its own SIGKILL, so that the kill lands at a moment of its saves
            // while the parent only waits for it to end.
            sigevent event{};
            event.sigev_notify = SIGEV_SIGNAL;
            event.sigev_signo = SIGKILL;
            timer_t timer;
            const itimerspec at{{0, 0}, {0, killAfterUs * 1000}};
            if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0 ||
                ::timer_settime(timer, 0, &at, nullptr) != 0) {
                ::_exit(2);
            }
            for (int i = 0;; ++i) {
                try {
                    saveBestTable(tables[i % 3], file);
                } catch (...) {
                    ::_exit(1);
                }
            }
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the child ended with status " << status;
        const std::string now = fs::exists(file) ? loaded(file) : "(no file)";
        ++seen[now];
        if (!allowed.count(now)) {
            ADD_FAILURE() << "round " << round << " (a kill after " << killAfterUs << " us) left "
                          << now;
        }
        if (!shared) {
            // What the killed save left beside the file, the next save removes.
            saveBestTable(tables[0], file);
            litter += names(file.parent_path()) != "list.dat";
        }
    }
    std::printf("%d kills, tables read after them:", kRounds);
    for (const auto& [table, times] : seen) {
        std::printf(" %s %d", table.c_str(), times);
    }
    std::printf("\n");
    EXPECT_EQ(litter, 0) << "saves that left a staging file behind";
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    if (shared) {
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_mode & 07777, 0666u);
    }
}

TEST_F(SaveKillTest, AKilledSaveInItsOwnFolderLeavesTheOldOrTheNewTable) {
    killSavesAtRandomMoments(freshFolder() / "list.dat", false);
}

TEST_F(SaveKillTest, AKilledSaveOfTheSharedTableLeavesTheOldOrTheNewTable) {
    if (const std::string why = cannotChangeUser(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    killSavesAtRandomMoments(sharedTable(records(9, 'A')), true);
}

TEST_F(SaveKillTest, TwoInstancesSavingTheSharedTableTakeTurns) {
    if (const std::string why = cannotChangeUser(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    // A full table and a shorter one, from two players, while a third instance starts again and
    // again: every table read meanwhile, and the one left at the end, is one of the two whole.
    const BestTable tables[2] = {tableOf(entries(9, 'A')), tableOf(entries(4, 'a'))};
    const std::set<std::string> allowed = {"ABCDEFGHI", "abcd"};
    const fs::path file = sharedTable(records(4, 'a'));
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    pid_t children[2];
    for (int who = 0; who < 2; ++who) {
        children[who] = ::fork();
        ASSERT_GE(children[who], 0);
        if (children[who] == 0) {
            if (!becomeUser(kNobody - who, kNobody).empty()) {
                ::_exit(3);
            }
            for (int i = 0; i < 300; ++i) {
                if (!errorOf([&] { saveBestTable(tables[who], file); }).empty()) {
                    ::_exit(1);
                }
            }
            ::_exit(0);
        }
    }
    std::map<std::string, int> seen;
    for (int i = 0; i < 3000; ++i) {
        ++seen[loaded(file)];
    }
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "an instance's save failed: status " << status;
    }
    for (const auto& [table, times] : seen) {
        EXPECT_TRUE(allowed.count(table)) << table << " read " << times << " times";
    }
    EXPECT_TRUE(allowed.count(loaded(file))) << loaded(file);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
    EXPECT_EQ(names(file.parent_path()), "list.dat");
}

} // namespace
} // namespace game
