// A lock that another program holds on the table: a load or a save waits two seconds for it at
// most. A start then reads the table without it; a Close fails with the message of a file that
// another program holds open, the table as it was.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <signal.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "filetest.h"
#include "game/resultsfile.h"
#include "game/sysfile.h"

namespace game {
namespace {

using namespace testing;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

using LockWaitTest = FileTest;

// Ends the child that calls it after a minute, so that a wait without end fails the test instead
// of hanging it. SIGKILL: the code under test takes SIGALRM for its own deadline.
bool watchdog() {
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGKILL;
    timer_t timer;
    const itimerspec at{{0, 0}, {60, 0}};
    return ::timer_create(CLOCK_MONOTONIC, &event, &timer) == 0 &&
           ::timer_settime(timer, 0, &at, nullptr) == 0;
}

// The way a step reaches the file: by its path, or through a descriptor opened before, as the
// program of an install for every user does.
enum class Way { Path, Kept };

struct Timed {
    std::string text;
    milliseconds took{-1};
};

// Loads, or saves nine entries, as way has it: the message (or the names loaded), and how long
// the step took.
Timed timedStep(bool save, Way way, const fs::path& file) {
    const std::string out = inChild([&]() -> std::string {
        if (!watchdog()) {
            return "no watchdog";
        }
        if (way == Way::Kept) {
            keepOpenTable(file);
        }
        const auto start = Clock::now();
        const std::string text =
            save ? errorOf([&] { saveBestTable(tableOf(entries(9)), file); }) : loaded(file);
        const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
        return text + "|" + std::to_string(took.count());
    });
    const std::size_t bar = out.rfind('|');
    if (bar == std::string::npos) {
        return {out};
    }
    return {out.substr(0, bar), milliseconds(std::stol(out.substr(bar + 1)))};
}

TEST_F(LockWaitTest, ALockHeldElsewhereIsWaitedForTwoSecondsAtMost) {
    struct Case {
        const char* label;
        int held; // the lock another program holds
        bool save;
        std::string outcome;
        bool waits;
    };
    const std::vector<Case> cases = {
        {"a start while a save holds the lock reads without it", LOCK_EX, false, "ABCD", true},
        {"a Close while a save holds the lock", LOCK_EX, true, kHeldElsewhereMessage, true},
        {"a Close while a start holds the lock", LOCK_SH, true, kHeldElsewhereMessage, true},
        {"a start while another start holds the lock", LOCK_SH, false, "ABCD", false},
    };
    for (const Way way : {Way::Path, Way::Kept}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (way == Way::Kept ? ", kept" : ", by path"));
            const fs::path dir = freshFolder();
            const fs::path file = dir / "list.dat";
            writeFile(file, records(4));
            struct stat before {};
            ASSERT_EQ(::stat(file.c_str(), &before), 0);
            sysfile::Fd holder(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
            ASSERT_EQ(::flock(holder.get(), c.held), 0);

            const Timed step = timedStep(c.save, way, file);
            EXPECT_EQ(step.text, c.outcome);
            if (c.waits) {
                EXPECT_GE(step.took, sysfile::kLockWait) << "it did not wait for the holder";
            } else {
                EXPECT_LT(step.took, sysfile::kLockWait) << "it waited for a lock it could share";
            }
            // Whatever failed left the table as it was, and nothing beside it.
            EXPECT_EQ(readFile(file), records(4));
            EXPECT_EQ(names(dir), "list.dat");
            struct stat after {};
            ASSERT_EQ(::stat(file.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);

            // Once the holder lets go, the same step goes through without waiting.
            holder.reset();
            const Timed again = timedStep(c.save, way, file);
            EXPECT_EQ(again.text, c.save ? "" : "ABCD");
            EXPECT_LT(again.took, sysfile::kLockWait);
            EXPECT_EQ(loaded(file), c.save ? "ABCDEFGHI" : "ABCD");
        }
    }
}

TEST_F(LockWaitTest, AKeptTableIsLockedOnlyWhileItIsReadOrWritten) {
    // The kept descriptor stays open for the whole run: a lock left on it would hold up every
    // other player's start and Close.
    const fs::path file = freshFolder() / "list.dat";
    writeFile(file, records(4));
    const std::string outcome = inChild([&]() -> std::string {
        keepOpenTable(file);
        std::string seen;
        for (const bool save : {false, true}) {
            const std::string step =
                save ? errorOf([&] { saveBestTable(tableOf(entries(2)), file); }) : loaded(file);
            const sysfile::Fd other(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
            const bool free = ::flock(other.get(), LOCK_EX | LOCK_NB) == 0;
            seen += step + (free ? " free; " : " still locked; ");
        }
        return seen;
    });
    EXPECT_EQ(outcome, "ABCD free;  free; ");
    EXPECT_EQ(loaded(file), "AB");
}

TEST_F(LockWaitTest, AStartThatWaitedReadsTheFileNowAtThePath) {
    // A save that renames a new table into place while a start waits for the old file's lock:
    // the start must read the new one, not the replaced old one.
    for (const bool past : {false, true}) {
        SCOPED_TRACE(past ? "the lock let go after the deadline" : "the lock let go in time");
        const fs::path dir = freshFolder();
        const fs::path file = dir / "list.dat";
        writeFile(file, records(4, 'a'));
        sysfile::Fd holder(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);
        // Told when the start opens the old file: with its lock held here, it then waits.
        const sysfile::Fd opened(::inotify_init1(IN_CLOEXEC));
        ASSERT_GE(opened.get(), 0);
        ASSERT_GE(::inotify_add_watch(opened.get(), file.c_str(), IN_OPEN), 0);
        int result[2];
        ASSERT_EQ(::pipe(result), 0);
        const pid_t loader = ::fork();
        ASSERT_GE(loader, 0);
        if (loader == 0) {
            const std::string text = watchdog() ? loaded(file) : "no watchdog";
            const bool sent =
                ::write(result[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
            ::_exit(sent ? 0 : 1);
        }
        ::close(result[1]);
        pollfd event{opened.get(), POLLIN, 0};
        ASSERT_EQ(::poll(&event, 1, 60'000), 1) << "the start never opened the table";
        writeFile(dir / "staged", records(6));
        ASSERT_EQ(::rename((dir / "staged").c_str(), file.c_str()), 0);
        if (!past) {
            holder.reset();
        }
        const std::string text = readToEnd(result[0]);
        int status = 0;
        ::waitpid(loader, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(text, "ABCDEF");
    }
}

} // namespace
} // namespace game
