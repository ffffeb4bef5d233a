// Faults made by the kernel at one chosen call: a seccomp filter hands the file calls of the
// step under test to a supervisor thread, which answers that call with an error and lets the
// others run as they are.
#include <atomic>
#include <cstddef>
#include <future>
#include <thread>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "filetest.h"
#include "game/resultsfile.h"

namespace game {
namespace {

using namespace testing;

#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#endif

// Every call that loading or saving makes on files and folders.
const std::vector<long> kFileCalls = {
    SYS_openat,    SYS_read,  SYS_write,    SYS_pwrite64,  SYS_fsync,      SYS_ftruncate,
    SYS_fallocate, SYS_flock, SYS_renameat, SYS_renameat2, SYS_unlinkat,   SYS_newfstatat,
    SYS_fstat,     SYS_statx, SYS_fchown,   SYS_fchmod,    SYS_readlinkat,
};

// The call to fail: the nth (from 1) of that system call, or of any file call when syscall is
// -1. errnum 0 fails none.
struct Fault {
    long syscall = -1;
    int nth = 0;
    int errnum = 0;
};

struct Supervisor {
    Fault fault;
    std::atomic<int> calls{0}; // file calls seen
    std::atomic<int> failed{0};

    void serve(int listener) {
        std::vector<int> perCall(1024);
        for (;;) {
            // Room for a newer kernel's larger notice.
            alignas(seccomp_notif) unsigned char buffer[1024] = {};
            auto* notice = reinterpret_cast<seccomp_notif*>(buffer);
            if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, notice) != 0) {
                if (errno == EINTR || errno == ENOENT) {
                    continue;
                }
                return;
            }
            const int nr = notice->data.nr;
            const int any = ++calls;
            const int same = nr >= 0 && nr < 1024 ? ++perCall[static_cast<std::size_t>(nr)] : 0;
            const bool hit =
                fault.errnum != 0 &&
                (fault.syscall == -1 ? any == fault.nth : nr == fault.syscall && same == fault.nth);
            seccomp_notif_resp answer{};
            answer.id = notice->id;
            if (hit) {
                answer.error = -fault.errnum;
                ++failed;
            } else {
                answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
            }
            ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &answer);
        }
    }
};

// Installs the filter on this thread; its listener, or -1.
int trapFileCalls() {
    std::vector<sock_filter> code = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    const auto count = static_cast<unsigned char>(kFileCalls.size());
    for (unsigned char i = 0; i < count; ++i) {
        code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(kFileCalls[i]),
                                static_cast<unsigned char>(count - i), 0));
    }
    code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
    const sock_fprog program{static_cast<unsigned short>(code.size()), code.data()};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        return -1;
    }
    return static_cast<int>(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER,
                                      SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
}

struct Outcome {
    std::string text; // what step returned, or why the fault could not be set up
    int calls = 0;    // file calls the step made
    bool failed = false;
};

// Runs step in a child with the fault armed for its file calls.
Outcome withFault(const Fault& fault, const std::function<std::string()>& step) {
    const std::string out = inChild([&]() -> std::string {
        auto* supervisor = new Supervisor; // lives until the child ends, its thread with it
        supervisor->fault = fault;
        std::promise<int> listener;
        std::thread([supervisor, ready = listener.get_future()]() mutable {
            supervisor->serve(ready.get());
        }).detach();
        // Only this thread is filtered: the supervisor was started before.
        const int fd = trapFileCalls();
        if (fd < 0) {
            return "no seccomp listener: errno " + std::to_string(errno);
        }
        listener.set_value(fd);
        const std::string text = step();
        return std::to_string(supervisor->calls) + " " + std::to_string(supervisor->failed) + " " +
               text;
    });
    Outcome outcome;
    const std::size_t first = out.find(' ');
    const std::size_t second = out.find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos ||
        out.find_first_not_of("0123456789") != first) {
        outcome.text = out;
        return outcome;
    }
    outcome.calls = std::stoi(out.substr(0, first));
    outcome.failed = out.substr(first + 1, second - first - 1) != "0";
    outcome.text = out.substr(second + 1);
    return outcome;
}

using SaveFaultsTest = FileTest;

const char* callName(long syscall) {
    switch (syscall) {
    case SYS_fallocate:
        return "fallocate";
    case SYS_write:
        return "write";
    case SYS_ftruncate:
        return "ftruncate";
    default:
        return "fsync";
    }
}

TEST_F(SaveFaultsTest, EachCallOfTheInPlaceWriteFailsWithItsMessageAndAWholeTable) {
    // What the loader reads afterwards: the old table, the new one, or (only where a shorter
    // table is written and not yet cut) the new table whole, then the old one's later entries.
    enum State { Old, New, NewThenOld };
    struct Case {
        const char* label;
        Bytes old;
        int count; // entries of the new table
        std::vector<std::pair<long, State>> calls;
    };
    const std::vector<Case> cases = {
        {"a longer table",
         records(2, 'a'),
         9,
         {{SYS_fallocate, Old}, {SYS_write, Old}, {SYS_fsync, New}}},
        {"a full table over a longer file",
         records(12, 'a'),
         9,
         {{SYS_fallocate, Old}, {SYS_write, Old}, {SYS_ftruncate, New}, {SYS_fsync, New}}},
        {"a shorter table",
         records(9, 'a'),
         3,
         {{SYS_fallocate, Old}, {SYS_write, Old}, {SYS_ftruncate, NewThenOld}, {SYS_fsync, New}}},
    };
    for (const Case& c : cases) {
        for (const auto& [call, state] : c.calls) {
            for (const int errnum : {ENOSPC, EDQUOT, EFBIG, EIO}) {
                SCOPED_TRACE(std::string(c.label) + ", " + callName(call) + " fails with " +
                             std::to_string(errnum));
                const fs::path dir = freshFolder();
                const fs::path file = dir / "list.dat";
                writeFile(file, c.old);
                fs::create_hard_link(file, dir / "link"); // the in-place way
                const Outcome outcome = withFault({call, 1, errnum}, [&] {
                    return errorOf([&] { saveBestTable(tableOf(entries(c.count)), file); });
                });
                EXPECT_TRUE(outcome.failed) << "the call was never made";
                EXPECT_EQ(outcome.text, fileErrorMessage(errnum, FileStep::Save));
                EXPECT_EQ(loaded(file), loaded(dir / "link")) << "still one file";
                const std::string oldTable =
                    std::string("abcdefghi")
                        .substr(0, std::min<std::size_t>(c.old.size() / kRecordSize, 9));
                const std::string newTable =
                    std::string("ABCDEFGHI").substr(0, static_cast<std::size_t>(c.count));
                const std::string expected = state == Old ? oldTable
                                             : state == New
                                                 ? newTable
                                                 : newTable + oldTable.substr(newTable.size());
                EXPECT_EQ(loaded(file), expected);
            }
        }
    }
}

// Saves nine entries or loads the file: the error's message, then the names of what was loaded.
std::string loadOrSave(bool save, const fs::path& file) {
    BestTable table;
    std::string text = errorOf([&] {
        if (save) {
            saveBestTable(tableOf(entries(9)), file);
        } else {
            loadBestTable(table, file);
        }
    });
    for (int i = 0; i < table.BestCount; ++i) {
        text += table.BestList[i].name;
    }
    return text;
}

TEST_F(SaveFaultsTest, EveryCallOfLoadAndSaveGoesOnAfterAnInterruption) {
    struct Case {
        const char* label;
        std::function<void(const fs::path& dir)> prepare;
        bool save;
        std::string loaded; // the table the step leaves or reads
    };
    const auto oldTable = [](const fs::path& dir) { writeFile(dir / "list.dat", records(4)); };
    const std::vector<Case> cases = {
        {"load", oldTable, false, "ABCD"},
        {"save, renamed", oldTable, true, "ABCDEFGHI"},
        {"save in place",
         [&](const fs::path& dir) {
             oldTable(dir);
             fs::create_hard_link(dir / "list.dat", dir / "link");
         },
         true, "ABCDEFGHI"},
        {"save of a new file through a link",
         [](const fs::path& dir) { fs::create_symlink("real.dat", dir / "list.dat"); }, true,
         "ABCDEFGHI"},
    };
    for (const Case& c : cases) {
        const auto step = [&](const fs::path& file) {
            return [&c, file] { return loadOrSave(c.save, file); };
        };
        const fs::path probe = freshFolder();
        c.prepare(probe);
        const Outcome clean = withFault({}, step(probe / "list.dat"));
        ASSERT_GT(clean.calls, 3) << c.label << ": " << clean.text;
        for (int nth = 1; nth <= clean.calls; ++nth) {
            SCOPED_TRACE(std::string(c.label) + ", file call " + std::to_string(nth) + " of " +
                         std::to_string(clean.calls) + " interrupted");
            const fs::path dir = freshFolder();
            c.prepare(dir);
            const Outcome outcome = withFault({-1, nth, EINTR}, step(dir / "list.dat"));
            EXPECT_TRUE(outcome.failed);
            EXPECT_EQ(outcome.text, c.save ? "" : c.loaded);
            EXPECT_EQ(loaded(dir / "list.dat"), c.loaded);
        }
    }
}

TEST_F(SaveFaultsTest, AFileSystemWithoutLocksStillLoadsAndSaves) {
    // Network and user-space file systems may refuse flock; such a refusal is no failure of the
    // player's, any other is.
    struct Case {
        const char* label;
        bool save;
        bool inPlace;
    };
    const std::vector<Case> steps = {
        {"load", false, false}, {"save, renamed", true, false}, {"save in place", true, true}};
    for (const Case& c : steps) {
        for (const int errnum : {ENOLCK, EOPNOTSUPP, ENOSYS, EIO}) {
            SCOPED_TRACE(std::string(c.label) + ", flock fails with " + std::to_string(errnum));
            const fs::path dir = freshFolder();
            const fs::path file = dir / "list.dat";
            writeFile(file, records(4));
            if (c.inPlace) {
                fs::create_hard_link(file, dir / "link");
            }
            const Outcome outcome =
                withFault({SYS_flock, 1, errnum}, [&] { return loadOrSave(c.save, file); });
            EXPECT_TRUE(outcome.failed) << "flock was never called";
            const bool refused = errnum == EIO;
            const std::string message =
                refused ? fileErrorMessage(EIO, c.save ? FileStep::Save : FileStep::Load) : "";
            EXPECT_EQ(outcome.text, message + (c.save || refused ? "" : "ABCD"));
            EXPECT_EQ(loaded(file), c.save && !refused ? "ABCDEFGHI" : "ABCD");
        }
    }
}

} // namespace
} // namespace game
