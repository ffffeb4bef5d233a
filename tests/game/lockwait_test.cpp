// A lock that another program holds on the table: a load or a save waits two seconds for it at
// most. A start then reads the table without it; a Close fails with the message of a file that
// another program holds open, the table as it was. A step that waited and finds the file replaced
// meanwhile takes the new one.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <signal.h>
#include <utility>
#include <vector>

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
                EXPECT_LT(step.took, 2 * sysfile::kLockWait) << "it waited on past the deadline";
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

// A step run in a forked child while the test goes on, ended by the watchdog after a minute.
class Meanwhile {
public:
    explicit Meanwhile(const std::function<std::string()>& step) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || (pid_ = ::fork()) < 0) {
            return;
        }
        if (pid_ == 0) {
            // Nothing but the result's pipe goes with it: a copy of the holder's descriptor
            // would hold the holder's lock.
            constexpr int kResult = 3;
            ::dup2(out[1], kResult);
            ::close_range(kResult + 1, ~0U, 0);
            const std::string text = watchdog() ? step() : "no watchdog";
            const auto size = static_cast<ssize_t>(text.size());
            ::_exit(::write(kResult, text.data(), text.size()) == size ? 0 : 1);
        }
        ::close(out[1]);
        done_ = sysfile::Fd(out[0]);
    }
    Meanwhile(const Meanwhile&) = delete;
    Meanwhile& operator=(const Meanwhile&) = delete;
    ~Meanwhile() {
        if (pid_ > 0) {
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return done_.valid(); }
    // Readable once the step is done.
    int done() const { return done_.get(); }
    // What the step returned, once it has.
    std::string result() {
        const std::string text = readToEnd(done_.release());
        int status = 0;
        ::waitpid(std::exchange(pid_, -1), &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : text + " (the child failed)";
    }

private:
    pid_t pid_ = -1;
    sysfile::Fd done_;
};

// Tells when the file now at path is opened: inotify follows the file, not its name.
sysfile::Fd watchOpens(const fs::path& file) {
    sysfile::Fd watch(::inotify_init1(IN_CLOEXEC));
    if (watch.valid() && ::inotify_add_watch(watch.get(), file.c_str(), IN_OPEN) < 0) {
        watch.reset();
    }
    return watch;
}

// Which of the descriptors becomes readable first, waiting a minute at most: its index, or -1.
int firstReadable(std::initializer_list<int> fds) {
    std::vector<pollfd> events;
    for (const int fd : fds) {
        events.push_back({fd, POLLIN, 0});
    }
    if (::poll(events.data(), events.size(), 60'000) <= 0) {
        return -1;
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].revents != 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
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
        const sysfile::Fd opened = watchOpens(file);
        ASSERT_TRUE(opened.valid());
        Meanwhile start([&] { return loaded(file); });
        ASSERT_TRUE(start.started());
        ASSERT_EQ(firstReadable({opened.get()}), 0) << "the start never opened the table";
        writeFile(dir / "staged", records(6));
        ASSERT_EQ(::rename((dir / "staged").c_str(), file.c_str()), 0);
        if (!past) {
            holder.reset();
        }
        EXPECT_EQ(start.result(), "ABCDEF");
    }
}

TEST_F(LockWaitTest, ASaveThatWaitedTakesItsTurnOnTheFileNowAtThePath) {
    // Another save renames a new table into place while this one waits for the old file's lock,
    // and holds the new file's lock: this one must wait for that, and then write the new file,
    // not the replaced old one.
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "renamed");
        const fs::path dir = freshFolder();
        const fs::path file = dir / "list.dat";
        const fs::path staged = dir / "staged";
        writeFile(file, records(4, 'a'));
        sysfile::Fd holder(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);
        writeFile(staged, records(6));
        if (inPlace) {
            fs::create_hard_link(staged, dir / "link");
        }
        sysfile::Fd newHolder(::open(staged.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(newHolder.get(), LOCK_EX), 0);
        const sysfile::Fd oldOpened = watchOpens(file);
        const sysfile::Fd newOpened = watchOpens(staged);
        ASSERT_TRUE(oldOpened.valid() && newOpened.valid());

        Meanwhile save([&] { return errorOf([&] { saveBestTable(tableOf(entries(9)), file); }); });
        ASSERT_TRUE(save.started());
        ASSERT_EQ(firstReadable({oldOpened.get()}), 0) << "the save never opened the table";
        ASSERT_EQ(::rename(staged.c_str(), file.c_str()), 0);
        holder.reset();
        EXPECT_EQ(firstReadable({newOpened.get(), save.done()}), 0)
            << "the save ended without opening the new file, whose lock is held here";
        EXPECT_TRUE(readFile(file) == records(6)) << "written while another save held the lock";
        newHolder.reset();

        EXPECT_EQ(save.result(), "");
        EXPECT_EQ(loaded(file), "ABCDEFGHI");
        EXPECT_EQ(names(dir), inPlace ? "link list.dat" : "list.dat");
        if (inPlace) {
            EXPECT_EQ(loaded(dir / "link"), "ABCDEFGHI") << "the new file written in place";
        }
    }
}

} // namespace
} // namespace game
