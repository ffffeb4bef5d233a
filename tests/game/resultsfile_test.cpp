/*
 * Checks how the table of best results is loaded from and saved to its file: the exact bytes, the
 * messages for failures, and what happens to modes, owners, links and leftover files. Most tests
 * walk a list of cases and compare the message from errorOf, which is empty on success, with the
 * file's bytes, the table's entries and the names left in the folder. Setups that would upset the
 * test process, such as resource limits, private mounts, other users and signal handlers, run
 * through inChild, asUnprivileged or asUser, which return a string to compare. The last test
 * leaves the table aside and drives the low-level write loop through a slow pipe.
 */
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <climits>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "filetest.h"
#include "game/resultsfile.h"
#include "game/sysfile.h"

namespace game {
namespace {

using namespace testing;

// Opens without O_CREAT, as the files under /proc already exist. The text must go out in one
// write, because the kernel accepts an id map only once; a short write therefore counts as a
// failure.
bool writeText(const char* file, const std::string& text) {
    const int fd = ::open(file, O_WRONLY);
    const bool ok =
        fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) {
        ::close(fd);
    }
    return ok;
}

// A private mount namespace (in a user namespace of its own when not root) with a fresh tmpfs on
// dir; returns why not when it cannot.
std::string mountTinyTmpfs(const fs::path& dir) {
    // Both ids are read before unshare. Inside a new user namespace without a map they would read
    // as the overflow id, and the maps below would name the wrong user.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        // Root may make a mount namespace directly; another user gains the right to mount only
        // inside a user namespace of its own. The order of the writes below matters, since the
        // kernel refuses gid_map from an unprivileged process until setgroups says deny. A map of
        // "0 1000 1" makes the one outside id 1000 appear as 0.
        if (::unshare(CLONE_NEWNS) != 0) {
            return "unshare: errno " + std::to_string(errno);
        }
    } else if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
               !writeText("/proc/self/setgroups", "deny") ||
               !writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
               !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        return "user namespace: errno " + std::to_string(errno);
    }
    // Keeps the mount from propagating out of this namespace. In a plain chroot "/" is no mount
    // point and this fails.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=16k") != 0) {
        return "mount: errno " + std::to_string(errno);
    }
    // Empty means mounted. The mount lasts as long as its namespace, so the caller has nothing to
    // unmount, but this must run in a process that can be thrown away.
    return "";
}

using ResultsFileTest = FileTest;

TEST(FileErrorTest, MapsEachErrnoToThePlayersMessage) {
    struct Case {
        int errnum;
        FileStep step;
        std::string message;
    };
    // ENOENT is the code whose message depends on the step, while ENOTDIR gives the same text for
    // both. A code without a message of its own falls through to "I/O error" and its number, here
    // with Linux's values 5, 16 and 75.
    const std::vector<Case> cases = {
        {ENOENT, FileStep::Load, "File not found"},
        {ENOENT, FileStep::Save, "Invalid filename"},
        {ENOTDIR, FileStep::Load, "Invalid filename"},
        {ENOTDIR, FileStep::Save, "Invalid filename"},
        {ENAMETOOLONG, FileStep::Load, "Invalid filename"},
        {EINVAL, FileStep::Save, "Invalid filename"},
        {ELOOP, FileStep::Load, "Invalid filename"},
        {EMFILE, FileStep::Load, "Too many open files"},
        {ENFILE, FileStep::Save, "Too many open files"},
        {EACCES, FileStep::Load, "File access denied"},
        {EPERM, FileStep::Save, "File access denied"},
        {EROFS, FileStep::Save, "File access denied"},
        {EISDIR, FileStep::Load, "File access denied"},
        {ENOSPC, FileStep::Save, "Disk full"},
        {EDQUOT, FileStep::Save, "Disk full"},
        {EIO, FileStep::Load, "I/O error 5"},
        {EBUSY, FileStep::Save, "I/O error 16"},
        {EOVERFLOW, FileStep::Load, "I/O error 75"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileErrorMessage(c.errnum, c.step), c.message) << "errno " << c.errnum;
    }
}

TEST_F(ResultsFileTest, LoadsTheFilesBytes) {
    const Bytes cyrillic = "\xC2\xE0\xF1\xFF"; // "Вася" in Windows-1251
    struct Case {
        const char* label;
        Bytes bytes;
        std::vector<Entry> loaded;
        std::string error;
    };
    // Whole records ahead of a short end are kept although the load reports an error: one record
    // and a stray byte still yields Bob. After nine records reading stops, so the same kind of
    // tail goes unnoticed. A length byte above 15 is capped, not masked: 200 & 15 would give 8
    // letters, but all 15 are expected.
    const std::vector<Case> cases = {
        {"empty file", "", {}, ""},
        {"one record", record("Bob", 31, 12), {{"Bob", 31, 12}}, ""},
        {"nine records", records(9), entries(9), ""},
        {"twelve records load the first nine", records(12), entries(9), ""},
        {"nine records and a short end: the end is never read", records(9) + "abcde", entries(9),
         ""},
        {"one record and one byte",
         record("Bob", 31, 12) + "x",
         {{"Bob", 31, 12}},
         "Read beyond end of file"},
        {"two records and 23 bytes", records(2) + records(1).substr(0, 23), entries(2),
         "Read beyond end of file"},
        {"a short first record", records(1).substr(0, 10), {}, "Read beyond end of file"},
        {"name length byte 200 reads as 15",
         record(200, "ABCDEFGHIJKLMNO", 7, 8),
         {{"ABCDEFGHIJKLMNO", 7, 8}},
         ""},
        {"bytes after the name are ignored", record(3, "BobXYZ", 1, 2), {{"Bob", 1, 2}}, ""},
        {"Windows-1251 name kept as bytes", record(cyrillic, 44, 55), {{cyrillic, 44, 55}}, ""},
        {"fields are not validated",
         record("", 0xFFFFFFFF, 0x80000000) + record("Z", 1, 1),
         {{"", -1, INT32_MIN}, {"Z", 1, 1}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeFile(file_, c.bytes);
        // The table starts with five entries, so a load that yields fewer shows that the old ones
        // were dropped, also when it ends in an error.
        BestTable table = tableOf(entries(5));
        EXPECT_EQ(errorOf([&] { loadBestTable(table, file_); }), c.error);
        EXPECT_EQ(entriesOf(table), c.loaded);
    }
}

TEST_F(ResultsFileTest, NoFileLeavesTheTableUntouched) {
    writeFile(dir_ / "plain", "x");
    // Three ways of having no file: no such name, no such folder, and a plain file where a folder
    // should be. None counts as an error in a load, although fileErrorMessage has texts for their
    // codes, and the table keeps its three entries.
    for (const fs::path& missing :
         {file_, dir_ / "no-such-dir" / "list.dat", dir_ / "plain" / "list.dat"}) {
        BestTable table = tableOf(entries(3));
        EXPECT_EQ(errorOf([&] { loadBestTable(table, missing); }), "") << missing;
        EXPECT_EQ(entriesOf(table), entries(3)) << missing;
    }
}

TEST_F(ResultsFileTest, SavesExactBytes) {
    const Bytes cyrillic = "\xC2\xE0\xF1\xFF";
    struct Case {
        const char* label;
        std::vector<Entry> table;
        Bytes bytes;
    };
    // The 17 letters A to Q are cut after O, the 15th. The negative count goes out as its 32-bit
    // pattern, so -3 is expected as 4294967293.
    const std::vector<Case> cases = {
        {"empty table, empty file", {}, ""},
        {"one entry", {{"Bob", 31, 12}}, record("Bob", 31, 12)},
        {"nine entries", entries(9), records(9)},
        {"Windows-1251 name, negative clicks",
         {{cyrillic, -3, 70000}},
         record(cyrillic, static_cast<std::uint32_t>(-3), 70000)},
        {"name cut to 15 bytes", {{"ABCDEFGHIJKLMNOPQ", 1, 2}}, record("ABCDEFGHIJKLMNO", 1, 2)},
    };
    // The file starts out longer than any result below, so the empty table saved first shows that
    // no old bytes stay behind its end. Each later case saves over what the one before it left.
    writeFile(file_, records(9) + "old tail");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const BestTable table = tableOf(c.table);
        EXPECT_EQ(errorOf([&] { saveBestTable(table, file_); }), "");
        EXPECT_EQ(readFile(file_), c.bytes);
        EXPECT_EQ(names(dir_), "list.dat") << "no temporary file left";
    }
}

TEST_F(ResultsFileTest, ASavedTableLoadsBackEqual) {
    std::vector<Entry> list = entries(8);
    // The ninth entry fills the table. Its name has 11 bytes, within the 15 that a record keeps,
    // so nothing is cut and the lists can be equal.
    list.emplace_back("\xC2\xE0\xF1\xFF \xCF\xE5\xF2\xF0\xEE\xE2", 12345, 6789);
    const BestTable saved = tableOf(list);
    saveBestTable(saved, file_);
    BestTable loaded;
    loadBestTable(loaded, file_);
    EXPECT_EQ(entriesOf(loaded), list);
}

TEST_F(ResultsFileTest, KeepsTheFilesModeOrCreatesItAsAnyNewFile) {
    struct Case {
        const char* label;
        int existingMode; // -1: no file yet
        mode_t umask;
        fs::perms expected;
    };
    using P = fs::perms;
    // The existing modes are chosen so that plain creation could not give them. Under umask 022 a
    // new file gets 0666 & ~022 = 0644, not 0640, and umask 077 would strip the last 06 from 0606.
    // The new files show just that creation rule: 0644 and 0600.
    const std::vector<Case> cases = {
        {"existing 0640 under umask 022", 0640, 022,
         P::owner_read | P::owner_write | P::group_read},
        {"existing 0606 under umask 077", 0606, 077,
         P::owner_read | P::owner_write | P::others_read | P::others_write},
        {"new file under umask 022", -1, 022,
         P::owner_read | P::owner_write | P::group_read | P::others_read},
        {"new file under umask 077", -1, 077, P::owner_read | P::owner_write},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(file_);
        if (c.existingMode >= 0) {
            writeFile(file_, records(1));
            ASSERT_EQ(::chmod(file_.c_str(), static_cast<mode_t>(c.existingMode)), 0);
        }
        // The umask belongs to the whole process, so it is changed only around the save. Since
        // errorOf turns a failure into a string, the old value is put back in that case too.
        const mode_t previous = ::umask(c.umask);
        const std::string error = errorOf([&] { saveBestTable(tableOf(entries(2)), file_); });
        ::umask(previous);
        EXPECT_EQ(error, "");
        EXPECT_EQ(fs::status(file_).permissions(), c.expected);
    }
}

TEST_F(ResultsFileTest, OddPathsFailWithTheirMessageAndLeaveNothingBehind) {
    struct Case {
        const char* label;
        bool save;
        std::function<fs::path(const fs::path& dir)> prepare; // returns the path to use
        std::string message;
        std::string listing; // of the case's directory afterwards
    };
    const auto fifo = [](const fs::path& dir) {
        EXPECT_EQ(::mkfifo((dir / "list.dat").c_str(), 0644), 0);
        return dir / "list.dat";
    };
    const auto directory = [](const fs::path& dir) {
        fs::create_directory(dir / "list.dat");
        return dir / "list.dat";
    };
    // A link that names itself can never be resolved, so opening it gives ELOOP.
    const auto loop = [](const fs::path& dir) {
        fs::create_symlink("list.dat", dir / "list.dat");
        return dir / "list.dat";
    };
    // A name of 300 bytes is over the usual limit of 255 for one component, whatever the length of
    // the whole path.
    const auto tooLong = [](const fs::path& dir) { return dir / std::string(300, 'n'); };
    // Error 11 is EAGAIN on Linux: the load of an empty FIFO comes back with an error instead of
    // waiting for someone to write. Saves over a FIFO or a folder are refused, and the listing
    // shows that the odd file is still there afterwards.
    const std::vector<Case> cases = {
        {"save into a missing directory", true,
         [](const fs::path& dir) { return dir / "missing" / "list.dat"; }, "Invalid filename", ""},
        {"save under a plain file", true,
         [](const fs::path& dir) {
             writeFile(dir / "plain", "x");
             return dir / "plain" / "list.dat";
         },
         "Invalid filename", "plain"},
        {"save over a directory", true, directory, "File access denied", "list.dat"},
        {"load of a directory", false, directory, "File access denied", "list.dat"},
        {"save over a FIFO", true, fifo, "File access denied", "list.dat"},
        {"load of an empty FIFO", false, fifo, "I/O error 11", "list.dat"},
        {"save over a symlink loop", true, loop, "Invalid filename", "list.dat"},
        {"load of a symlink loop", false, loop, "Invalid filename", "list.dat"},
        {"save under a too long name", true, tooLong, "Invalid filename", ""},
        {"load of a too long name", false, tooLong, "Invalid filename", ""},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a numbered folder of its own, so the listing at the end shows what that
        // case alone left behind.
        const fs::path dir = dir_ / std::to_string(row++);
        fs::create_directory(dir);
        const fs::path file = c.prepare(dir);
        BestTable table = tableOf(entries(2));
        const std::string error = errorOf([&] {
            if (c.save) {
                saveBestTable(table, file);
            } else {
                loadBestTable(table, file);
            }
        });
        EXPECT_EQ(error, c.message);
        // A failed load leaves the table empty, unlike a load that finds no file, which leaves it
        // as it was. A failed save does not touch the table.
        EXPECT_EQ(entriesOf(table), c.save ? entries(2) : std::vector<Entry>{});
        EXPECT_EQ(names(dir), c.listing);
    }
}

TEST_F(ResultsFileTest, PermissionFailuresAsAnUnprivilegedUser) {
    enum Step { Save, Load, LoadThenSave };
    struct Case {
        const char* label;
        Step step;
        mode_t fileMode; // 0: no file
        mode_t dirMode;
        std::string outcome;
        Bytes after;
    };
    // The first row's folder would allow a rename over the file, so the refusal must come from the
    // file's own mode. A load asks for more than reading: 0444 can be read, yet it is refused. In
    // the last row the failed load empties the table, and saving that table empties the file,
    // hence no bytes afterwards.
    const std::vector<Case> cases = {
        {"save over a read-only file", Save, 0444, 0755, "File access denied", records(3)},
        // The table keeps no entry of its own: none of the file was read.
        {"load of a read-only file", Load, 0444, 0755, "File access denied, 0 entries", records(3)},
        // As a deleted shared table: no one may make the file again.
        {"save where no file is, in a folder the player cannot write", Save, 0, 0555,
         "File access denied", ""},
        // The table is saved as it was loaded, even when that failed.
        {"a write-only file, loaded and saved", LoadThenSave, 0200, 0755,
         "File access denied, 0 entries, saved", ""},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path dir = dir_ / std::to_string(row++);
        const fs::path file = dir / "list.dat";
        fs::create_directory(dir);
        std::vector<fs::path> owned = {dir_, dir};
        if (c.fileMode != 0) {
            writeFile(file, records(3));
            ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
            owned.push_back(file);
        }
        handOver(owned);
        // The folder gets its final mode last, when everything inside it has been made and handed
        // over.
        ASSERT_EQ(::chmod(dir.c_str(), c.dirMode), 0);

        const std::string outcome = asUnprivileged([&] {
            BestTable table = tableOf(entries(5));
            if (c.step == Save) {
                return errorOf([&] { saveBestTable(tableOf(entries(9)), file); });
            }
            const std::string error = errorOf([&] { loadBestTable(table, file); });
            // The && keeps the save from running for a plain Load. The same table is used for both
            // steps, so what is saved is what the load left in it.
            const std::string saved =
                c.step == LoadThenSave && errorOf([&] { saveBestTable(table, file); }).empty()
                    ? ", saved"
                    : "";
            return error + ", " + std::to_string(table.BestCount) + " entries" + saved;
        });
        ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);

        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(names(dir), c.fileMode != 0 ? "list.dat" : "") << "no temporary file left";
        if (c.fileMode != 0) {
            EXPECT_EQ(readFile(file), c.after);
            // The mode must survive a refused save as well as one that went through.
            EXPECT_EQ(fs::status(file).permissions(), static_cast<fs::perms>(c.fileMode));
        }
    }
}

TEST_F(ResultsFileTest, TooManyOpenFiles) {
    writeFile(file_, records(2));
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "load");
        const std::string outcome = inChild([&]() -> std::string {
            // UBSan's first look at an object's type needs a descriptor of its own: it looks once
            // before the limit.
            errorOf([] { throw FileError("first look"); });
            // The limit at the lowest free descriptor leaves no room for one more.
            const int probe = ::open("/dev/null", O_RDONLY);
            ::close(probe);
            // The limit is one more than the highest descriptor allowed. If the probe got 3, a
            // limit of 3 leaves 0 to 2, all in use, and the next open fails with EMFILE. An
            // ordinary user could not raise the hard limit again, so this belongs in inChild.
            const rlimit limit{static_cast<rlim_t>(probe), static_cast<rlim_t>(probe)};
            if (probe < 0 || ::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
                return "cannot limit descriptors";
            }
            BestTable table;
            return errorOf([&] {
                if (save) {
                    saveBestTable(tableOf(entries(9)), file_);
                } else {
                    loadBestTable(table, file_);
                }
            });
        });
        EXPECT_EQ(outcome, "Too many open files");
        // The save must fail before it touches the old file, so both records are still there and
        // no second file has appeared.
        EXPECT_EQ(readFile(file_), records(2));
        EXPECT_EQ(names(dir_), "list.dat");
    }
}

// How a case reaches each way of saving: a hard link makes the save write in place.
enum class Way { Rename, InPlace };

const char* wayName(Way way) {
    return way == Way::Rename ? "renamed" : "in place";
}

// A rename would leave the second name on the old bytes and split the pair, so with two names the
// bytes have to go into the file itself. The file must exist before this is called, and the extra
// name "link" shows up in folder listings until it is removed.
void linkForWay(Way way, const fs::path& file) {
    if (way == Way::InPlace) {
        fs::create_hard_link(file, file.parent_path() / "link");
    }
}

TEST_F(ResultsFileTest, AFullDiskKeepsTheOldFileUnlessTheNewOneFitsItsBlock) {
    struct Case {
        Way way;
        Bytes old;
        std::string outcome; // the message, then the file's bytes
    };
    // A rename needs room for a second file beside the old one, which a full disk does not have,
    // so the old record stays. In place, an empty file owns no block yet and fails the same way.
    const std::vector<Case> cases = {
        {Way::Rename, record("Old", 1, 2), "Disk full\n" + record("Old", 1, 2)},
        {Way::InPlace, "", "Disk full\n"},
        // The old table's own block holds the new one.
        {Way::InPlace, record("Old", 1, 2), "\n" + records(9)},
    };
    const std::string noTmpfs = "no tiny tmpfs here: ";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(wayName(c.way)) + ", old of " + std::to_string(c.old.size()));
        const fs::path disk = freshFolder();
        const std::string outcome = inChild([&]() -> std::string {
            // A user needs a user namespace, which some kernels refuse; root in a chroot cannot
            // make its mounts private.
            const std::string why = mountTinyTmpfs(disk);
            if (!why.empty()) {
                return noTmpfs + why;
            }
            const fs::path file = disk / "list.dat";
            writeFile(file, c.old);
            linkForWay(c.way, file);
            const int filler = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
            const std::string page(4096, 'f');
            // Writes whole pages until one fails. The disk holds 16k, so it is full after at most
            // four pages of 4096 bytes.
            while (filler >= 0 && ::write(filler, page.data(), page.size()) > 0) {
            }
            // errno still belongs to the write that ended the loop; it has to be read before
            // close, which may change it.
            const bool full = errno == ENOSPC;
            ::close(filler);
            if (!full) {
                return "the disk did not fill";
            }
            const std::string error = errorOf([&] { saveBestTable(tableOf(entries(9)), file); });
            // The test's own files go before the listing, so a name other than list.dat in the
            // result is something the save left. Removing "link" when there is none is no error.
            fs::remove(disk / "filler");
            fs::remove(disk / "link");
            return error + "\n" + readFile(file) + (names(disk) == "list.dat" ? "" : names(disk));
        });
        // Only a refused mount skips the test; other setup failures go on to the comparison below
        // and fail it. The skip leaves the whole test, not just this case.
        if (outcome.starts_with(noTmpfs)) {
            GTEST_SKIP() << outcome << "; ASaveBeyondTheFileSizeLimit still runs";
        }
        EXPECT_EQ(outcome, c.outcome);
    }
}

// Needs no mount, so it checks the refusal for lack of room where the test above has to be
// skipped. Both ways of saving must give the same message and leave the old record whole.
TEST_F(ResultsFileTest, ASaveBeyondTheFileSizeLimitIsADiskFullAndKeepsTheOldFile) {
    for (const Way way : {Way::Rename, Way::InPlace}) {
        SCOPED_TRACE(wayName(way));
        const fs::path dir = freshFolder();
        const fs::path file = dir / "list.dat";
        const Bytes old = record("Old", 1, 2);
        writeFile(file, old);
        linkForWay(way, file);
        const std::string outcome = inChild([&]() -> std::string {
            // Below the nine records' size: their write would be cut short, and one beyond the
            // limit would end the program, its signal being left as it is. The save writes nothing.
            const rlimit limit{100, 100};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                return "cannot limit the file size";
            }
            return errorOf([&] { saveBestTable(tableOf(entries(9)), file); });
        });
        EXPECT_EQ(outcome, "Disk full");
        EXPECT_EQ(readFile(file), old);
        // In the in-place case the second name made by linkForWay is still there, so it belongs in
        // the listing; a third name would be a leftover.
        EXPECT_EQ(names(dir), way == Way::Rename ? "list.dat" : "link list.dat");
    }
}

// What can tell one file from another after a save. The inode and the link count show whether the
// file itself was written or another took its place; the default comparison covers all five
// fields.
struct Identity {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    ino_t inode;
    nlink_t links;
    bool operator==(const Identity&) const = default;
};

// Lets a failed comparison print readable values. The mode is written in octal, and the stream is
// set back to decimal because that setting would stick for the numbers after it.
std::ostream& operator<<(std::ostream& out, const Identity& id) {
    return out << "uid " << id.uid << " gid " << id.gid << " mode 0" << std::oct << id.mode
               << std::dec << " inode " << id.inode << " links " << id.links;
}

Identity identityOf(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    // stat follows symbolic links, so for a link this describes its target. The mask drops the
    // file type bits but keeps the set-id and sticky bits along with the permissions.
    return {st.st_uid, st.st_gid, st.st_mode & 07777, st.st_ino, st.st_nlink};
}

TEST_F(ResultsFileTest, ASaveKeepsTheFilesOwnerGroupAndMode) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a file of another owner needs root to set up";
    }
    // Two players: the file's owner, and a second member of the file's group.
    constexpr uid_t kOwner = kNobody;
    constexpr uid_t kOther = 65533;
    constexpr gid_t kShared = 65530;
    constexpr gid_t kOwn = 65531;
    struct Case {
        const char* label;
        mode_t dirMode;
        uid_t dirOwner;
        mode_t fileMode;
        uid_t saver; // 0: root, as through sudo
        std::vector<gid_t> saverGroups;
    };
    // An ordinary user cannot give a file away, so a file newly made by kOther could not end up
    // owned by kOwner: those saves have to write into the existing file. The third folder does not
    // let kOther create a file at all, and the sticky bit in the fourth forbids replacing another
    // user's file. Root can rename, but must then hand the new file to the old owner and group.
    const std::vector<Case> cases = {
        {"root saves a player's file", 0755, kOwner, 0644, 0, {}},
        {"another member of the group saves", 0775, kOwner, 0664, kOther, {kShared}},
        {"a shared file in a folder the player cannot write", 0755, 0, 0666, kOther, {}},
        {"another user's file in a sticky world-writable folder", 01777, 0, 0666, kOther, {}},
    };
    // Other users must be able to pass through this folder to reach the one of their case.
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path dir = freshFolder();
        const fs::path file = dir / "list.dat";
        writeFile(file, records(3));
        ASSERT_EQ(::chown(file.c_str(), kOwner, kShared), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chown(dir.c_str(), c.dirOwner, kShared), 0);
        ASSERT_EQ(::chmod(dir.c_str(), c.dirMode), 0);
        const Identity before = identityOf(file);

        const auto save = [&] {
            return errorOf([&] { saveBestTable(tableOf(entries(9)), file); });
        };
        // Root saves directly in this process. The other saver has kOwn as its main group and
        // holds kShared, where given, as an extra one, so a file it created would normally carry
        // the wrong group.
        const std::string error =
            c.saver == 0 ? save() : asUser(c.saver, kOwn, c.saverGroups, save);

        EXPECT_EQ(error, "");
        EXPECT_EQ(readFile(file), records(9));
        Identity after = identityOf(file);
        after.inode = before.inode; // a rename gives a new inode, which is fine
        EXPECT_EQ(after, before);
        EXPECT_EQ(names(dir), "list.dat");
    }
}

TEST_F(ResultsFileTest, FoldersWithoutReadOrWriteStillSave) {
    // As nobody when root, so that the folder's mode counts.
    struct Case {
        const char* label;
        mode_t dirMode;
        bool fileExists;
    };
    // Mode 0300 allows creating and renaming but not opening the folder for reading, so a save may
    // not depend on that. Mode 0555 allows no new name in the folder, so the bytes must go into
    // the existing file.
    const std::vector<Case> cases = {
        {"folder 0300: write and enter, no listing", 0300, true},
        {"folder 0300, no file yet", 0300, false},
        {"folder 0555: a writable file in a read-only folder", 0555, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path dir = freshFolder();
        const fs::path file = dir / "list.dat";
        std::vector<fs::path> owned = {dir_, dir};
        if (c.fileExists) {
            writeFile(file, records(2));
            owned.push_back(file);
        }
        handOver(owned);
        // Set after the file is written and handed over, because 0555 would keep an ordinary user
        // from creating it.
        ASSERT_EQ(::chmod(dir.c_str(), c.dirMode), 0);
        const std::string outcome = asUnprivileged([&] {
            const std::string saved = errorOf([&] { saveBestTable(tableOf(entries(9)), file); });
            BestTable loaded;
            const std::string load = errorOf([&] { loadBestTable(loaded, file); });
            return saved + "|" + load + "|" + std::to_string(loaded.BestCount);
        });
        // A folder with 0300 cannot be listed by its owner, so the mode is put back before names
        // reads it.
        ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
        // Two empty messages, for the save and the load, and then the nine entries that came back.
        EXPECT_EQ(outcome, "||9");
        EXPECT_EQ(readFile(file), records(9));
        EXPECT_EQ(names(dir), "list.dat");
    }
}

TEST_F(ResultsFileTest, LinksAreKept) {
    const fs::path shared = dir_ / "shared";
    fs::create_directory(shared);
    struct Case {
        const char* label;
        std::function<void()> link; // makes file_ a link to shared/scores.dat
        bool symbolic;
    };
    const fs::path target = shared / "scores.dat";
    // A relative link is resolved from the folder that holds it: "shared/scores.dat" starts from
    // dir_, but "via" lies in shared and names just "scores.dat".
    const std::vector<Case> cases = {
        {"relative symbolic link", [&] { fs::create_symlink("shared/scores.dat", file_); }, true},
        {"absolute symbolic link", [&] { fs::create_symlink(target, file_); }, true},
        {"symbolic link through another",
         [&] {
             fs::create_symlink("scores.dat", shared / "via");
             fs::create_symlink("shared/via", file_);
         },
         true},
        {"hard link", [&] { fs::create_hard_link(target, file_); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Removes the link of the case before, not what it points to. The target is then written
        // afresh with two records, so seven records afterwards can only come from this save.
        fs::remove(file_);
        fs::remove(shared / "via");
        writeFile(target, records(2));
        c.link();
        const Identity before = identityOf(target);
        EXPECT_EQ(errorOf([&] { saveBestTable(tableOf(entries(7)), file_); }), "");
        EXPECT_EQ(fs::is_symlink(file_), c.symbolic);
        EXPECT_EQ(readFile(target), records(7));
        EXPECT_EQ(readFile(file_), records(7));
        // The comparison includes the inode and a link count of 2, so it fails if a new file took
        // the target's place. The symbolic cases skip it, since there the target may be replaced
        // under its own name without breaking the link.
        if (!c.symbolic) {
            EXPECT_EQ(identityOf(target), before) << "the hard link is not broken";
        }
        EXPECT_EQ(names(dir_), "list.dat shared");
    }
    // A dangling link: the save creates the file it leads to.
    fs::remove(file_);
    fs::remove(target);
    fs::create_symlink("shared/scores.dat", file_);
    EXPECT_EQ(errorOf([&] { saveBestTable(tableOf(entries(1)), file_); }), "");
    EXPECT_EQ(readFile(target), records(1));
}

TEST_F(ResultsFileTest, ASaveWritesNothingButARegularFile) {
    // list.dat links to something else in a folder the saver may write, as root's /dev is.
    struct Case {
        const char* label;
        std::function<bool(const fs::path& target)> make; // false: not possible here
        bool holdReader;
    };
    const std::vector<Case> cases = {
        {"a FIFO", [](const fs::path& t) { return ::mkfifo(t.c_str(), 0666) == 0; }, false},
        {"a FIFO with a reader", [](const fs::path& t) { return ::mkfifo(t.c_str(), 0666) == 0; },
         true},
        {"a character device (root only)",
         [](const fs::path& t) { return ::mknod(t.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path dir = freshFolder();
        const fs::path target = dir / "device";
        // Making a device node needs a privilege that the test may not have; such a row is passed
        // over and the others still run.
        if (!c.make(target)) {
            continue;
        }
        const fs::path file = dir / "list.dat";
        fs::create_symlink("device", file);
        // O_NONBLOCK lets this open return without a writer at the other end. With a reader
        // present, opening the FIFO for writing succeeds, so the save cannot count on the open to
        // fail and has to look at the file's type.
        const int reader =
            c.holdReader ? ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        // Read before the save and without following links: a save that put a regular file in the
        // target's place would change the type.
        const auto type = fs::symlink_status(target).type();
        EXPECT_EQ(errorOf([&] { saveBestTable(tableOf(entries(9)), file); }), "File access denied");
        if (reader >= 0) {
            ::close(reader);
        }
        EXPECT_EQ(fs::symlink_status(target).type(), type);
        EXPECT_TRUE(fs::is_symlink(file));
        EXPECT_EQ(names(dir), "device list.dat");
    }
}

TEST_F(ResultsFileTest, NothingUnderTheStagingNameBlocksASave) {
    const fs::path elsewhere = dir_ / "elsewhere";
    struct Case {
        const char* label;
        std::function<void(const fs::path& staging)> make;
        std::string after; // what is under the staging name after the save, "" for nothing
    };
    // The staging name is the file's own name with ".new" after it. Links there have to be
    // removed, not followed, or the save would write into "elsewhere" or create "none". A folder
    // with something in it cannot simply be unlinked, so the save has to succeed around it and
    // leave its contents alone.
    const std::vector<Case> cases = {
        {"a killed save's file", [](const fs::path& p) { writeFile(p, records(4)); }, ""},
        {"a symbolic link to a file", [&](const fs::path& p) { fs::create_symlink(elsewhere, p); },
         ""},
        {"a dangling symbolic link", [](const fs::path& p) { fs::create_symlink("none", p); }, ""},
        {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, ""},
        {"a folder with a file in it",
         [](const fs::path& p) {
             fs::create_directory(p);
             writeFile(p / "keep", "x");
         },
         "keep"},
    };
    writeFile(elsewhere, "not a table");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path dir = freshFolder();
        const fs::path file = dir / "list.dat";
        const fs::path staging = dir / "list.dat.new";
        writeFile(file, records(1));
        c.make(staging);
        EXPECT_EQ(errorOf([&] { saveBestTable(tableOf(entries(3)), file); }), "");
        EXPECT_EQ(readFile(file), records(3));
        // symlink_status looks at the link itself, so a dangling link left behind would count as
        // existing; a plain exists on the path would follow it and miss it.
        EXPECT_EQ(fs::exists(fs::symlink_status(staging)) ? names(staging) : "", c.after);
        EXPECT_EQ(readFile(elsewhere), "not a table");
    }
}

// A folder tree built with mkdirat, whose paths may be longer than PATH_MAX; removed at the end.
class DeepTree {
public:
    // Components under base such that base/.../list.dat is exactly length bytes long.
    DeepTree(const fs::path& base, std::size_t length) : path_(base.string()) {
        // The base is level 0. Each folder below is opened relative to the one above, so no call
        // is given the whole path, which may be longer than the system accepts.
        levels_.push_back(::open(base.c_str(), O_RDONLY | O_DIRECTORY));
        const std::size_t tail = std::string("/list.dat").size();
        while (path_.size() + tail < length) {
            // For a length of 4095 and a path of 3885 bytes so far, the room is 4095 - 9 - 3885 -
            // 1 = 200. A name of 200 then brings the path to 4086, and "/list.dat" makes it 4095.
            const std::size_t room = length - tail - path_.size() - 1; // one for the '/'
            std::string name(std::min<std::size_t>(room, 200), 'd');
            // This catches a room of 201. A name of 200 would leave one byte, enough for the slash
            // but not for a name after it; with 150 the next component gets 50.
            if (room > 200 && room - 200 < 2) {
                name.resize(150); // leaves room for one more component
            }
            // On failure the path stays shorter than asked for, so a test that depends on the
            // length has to check it.
            if (::mkdirat(levels_.back(), name.c_str(), 0755) != 0) {
                break;
            }
            levels_.push_back(::openat(levels_.back(), name.c_str(), O_RDONLY | O_DIRECTORY));
            names_.push_back(name);
            path_ += "/" + name;
        }
    }
    // Removes from the bottom up, as a folder must be empty to go, and through the parent's
    // descriptor, as the path may be too long. Of the files only list.dat is deleted here; a test
    // that puts another one at the bottom must remove it first.
    ~DeepTree() {
        ::unlinkat(levels_.back(), "list.dat", 0);
        for (std::size_t i = names_.size(); i > 0; --i) {
            ::close(levels_[i]);
            ::unlinkat(levels_[i - 1], names_[i - 1].c_str(), AT_REMOVEDIR);
        }
        ::close(levels_[0]);
    }
    // Gives the full text of the path, however long, for the code under test. The test's own
    // access goes through the descriptor from bottom.
    fs::path file() const { return path_ + "/list.dat"; }
    int bottom() const { return levels_.back(); }

    // A file that cannot be opened gives empty bytes, the same as an empty file.
    Bytes read(const char* name) const {
        const int fd = ::openat(bottom(), name, O_RDONLY);
        Bytes out;
        char buffer[256];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
            out.append(buffer, static_cast<std::size_t>(n));
        }
        if (fd >= 0) {
            ::close(fd);
        }
        return out;
    }

private:
    std::string path_;
    // Open descriptors, one more than there are names: names_[i] was made in levels_[i] and is
    // open as levels_[i + 1].
    std::vector<int> levels_;
    std::vector<std::string> names_;
};

TEST_F(ResultsFileTest, AnyPathThatLoadsAlsoSaves) {
    // PATH_MAX counts the ending null, so PATH_MAX - 1 is the longest path a single call accepts,
    // and the staging name, four bytes longer, no longer fits even there. The second length, 8269
    // where PATH_MAX is 4096, is too long for the file's own name as well.
    for (const std::size_t length : {std::size_t{PATH_MAX - 1}, std::size_t{2 * PATH_MAX + 77}}) {
        SCOPED_TRACE("path of " + std::to_string(length) + " bytes");
        const DeepTree tree(dir_, length);
        ASSERT_EQ(tree.file().string().size(), length);
        BestTable table = tableOf(entries(2));
        EXPECT_EQ(errorOf([&] { loadBestTable(table, tree.file()); }), "") << "no file yet";
        // The first save creates the file and the second one replaces it, so both routes are taken
        // at each length.
        EXPECT_EQ(errorOf([&] { saveBestTable(tableOf(entries(6)), tree.file()); }), "");
        EXPECT_EQ(tree.read("list.dat"), records(6));
        EXPECT_EQ(errorOf([&] { saveBestTable(tableOf(entries(9)), tree.file()); }), "");
        EXPECT_EQ(errorOf([&] { loadBestTable(table, tree.file()); }), "");
        EXPECT_EQ(entriesOf(table), entries(9));
    }
}

// Runs the probe program from the folder at dirFd with cwd as its working folder; its output.
std::string runProbe(int dirFd, const fs::path& cwd) {
    return inChild([&] {
        return outputOf([&] {
            // The working folder differs from the program's, so a list file placed relative to it
            // would show up there. The program is started by folder descriptor and name, because
            // its path may be too long for a plain exec. On success the call does not return, and
            // on failure the output stays empty.
            if (::chdir(cwd.c_str()) == 0) {
                char name[] = "probe";
                char* argv[] = {name, nullptr};
                ::syscall(SYS_execveat, dirFd, "probe", argv, environ, 0);
            }
        });
    });
}

// Copies the probe program into the folder at dirFd.
void placeProbe(int dirFd) {
    const Bytes program = readFile(TAMLO_LISTFILE_PROBE);
    // In a helper an ASSERT leaves only the helper, not the test, and it needs a function that
    // returns void.
    ASSERT_FALSE(program.empty());
    // Mode 0755 makes the copy executable. The descriptor has to be closed before the program is
    // started, since Linux refuses to run a file that is open for writing.
    const int fd = ::openat(dirFd, "probe", O_WRONLY | O_CREAT | O_TRUNC, 0755);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, program.data(), program.size()), static_cast<ssize_t>(program.size()));
    ::close(fd);
}

TEST_F(ResultsFileTest, TheListFileIsBesideTheExecutableOrNowhere) {
    const fs::path cwd = dir_ / "cwd";
    fs::create_directory(cwd);
    // An empty folder name joined with "/list.dat" would point at the root folder. The state there
    // is noted first, so a file that was already present does not fail the test.
    const bool rootHadOne = fs::exists("/list.dat");

    // A folder named in Windows-1251 ("Игра"): no text conversion may touch the path.
    const fs::path named = dir_ / "\xC8\xE3\xF0\xE0";
    fs::create_directory(named);
    const int namedFd = ::open(named.c_str(), O_RDONLY | O_DIRECTORY);
    placeProbe(namedFd);
    // The probe prints the path it uses and then one line each for its save and its load, with
    // nothing after the colon on success.
    EXPECT_EQ(runProbe(namedFd, cwd), (named / "list.dat").string() + "\nsave: \nload: \n");
    ::close(namedFd);
    EXPECT_EQ(readFile(named / "list.dat"), records(1));

    // Deeper than the system can name: both steps fail, and nothing is written elsewhere.
    const DeepTree deep(dir_, PATH_MAX + 300);
    placeProbe(deep.bottom());
    // The first line is empty because there is no path to give. The load reports this as an error
    // too, unlike a load from a proper path where the file is simply not there.
    EXPECT_EQ(runProbe(deep.bottom(), cwd), "\nsave: Invalid filename\nload: Invalid filename\n");
    EXPECT_EQ(deep.read("list.dat"), "");
    EXPECT_EQ(names(cwd), "");
    EXPECT_EQ(fs::exists("/list.dat"), rootHadOne);
    ::unlinkat(deep.bottom(), "probe", 0);
}

TEST(WriteFullyTest, GoesOnAfterInterruptionsAndShortWrites) {
    // A pipe whose reader takes one chunk every second signal, so the writer is mostly blocked on
    // a full pipe: the signal handler, without SA_RESTART, interrupts those writes, after some
    // bytes (a short write) and, when no chunk was taken in between, before any (EINTR).
    const std::string outcome = inChild([]() -> std::string {
        // A signal handler is a plain function without captures, so what it shares with the test
        // must be static. The counter's type is one that a handler may write.
        static volatile sig_atomic_t signals = 0;
        static int paceFd = -1;
        struct sigaction action {};
        // write is among the calls allowed in a signal handler. The pace pipe is non-blocking, so
        // a tick that finds it full is dropped instead of hanging the handler.
        action.sa_handler = [](int) {
            signals = signals + 1;
            [[maybe_unused]] const ssize_t n = ::write(paceFd, "x", 1);
        };
        sigemptyset(&action.sa_mask);
        int fds[2];
        int pace[2];
        if (::sigaction(SIGALRM, &action, nullptr) != 0 || ::pipe(fds) != 0 ||
            ::pipe2(pace, O_NONBLOCK) != 0) {
            return "cannot set up";
        }
        paceFd = pace[1];
        // One mebibyte is far more than a pipe holds by default, so the writer has to wait for the
        // reader many times.
        std::vector<unsigned char> data(1 << 20);
        for (std::size_t i = 0; i < data.size(); ++i) {
            // i * 7 alone repeats every 256 bytes and would hide the loss of an 8192-byte chunk. i
            // / 251 moves on by 32 or 33 over such a chunk, so lost or doubled data no longer
            // matches.
            data[i] = static_cast<unsigned char>(i * 7 + i / 251);
        }
        // The reader closes its own copies of the write ends first: while it held one, its reads
        // would not report the end of the data and its loop would not finish. Its end of the pace
        // pipe is set back to blocking, so that it waits for ticks.
        const pid_t reader = ::fork();
        if (reader == 0) {
            ::close(fds[1]);
            ::close(pace[1]);
            ::fcntl(pace[0], F_SETFL, 0);
            std::vector<unsigned char> got;
            unsigned char buffer[8192];
            // Paced until the writer is done and closes its end of the pace pipe.
            bool paced = true;
            for (;;) {
                char ticks[2];
                // Two ticks allow one chunk. When the pace pipe reports its end, paced turns false
                // and stays so, and the rest is read without waiting.
                paced = paced && ::read(pace[0], ticks, 1) == 1 && ::read(pace[0], ticks, 1) == 1;
                const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
                if (n <= 0) {
                    break;
                }
                got.insert(got.end(), buffer, buffer + n);
            }
            ::_exit(got == data ? 0 : 1);
        }
        ::close(fds[0]);
        ::close(pace[0]);
        // Fires first after 300 microseconds and then at that interval. The handler and paceFd
        // must be in place by now, since an unhandled SIGALRM ends the process.
        const itimerval every{{0, 300}, {0, 300}};
        ::setitimer(ITIMER_REAL, &every, nullptr);
        const bool ok = sysfile::writeFully(fds[1], data.data(), data.size());
        // A zero interval stops the timer, which comes before the closing so that no handler
        // writes to a closed descriptor. Both write ends must then be closed before waitpid,
        // because the reader exits only when it sees the end of the data.
        const itimerval off{};
        ::setitimer(ITIMER_REAL, &off, nullptr);
        ::close(fds[1]);
        ::close(pace[1]);
        int status = 0;
        ::waitpid(reader, &status, 0);
        // The reader's exit code carries its comparison: 0 when the bytes it got equal the data.
        const bool intact = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // The last part checks the test itself: without a single signal the write would have met
        // no interruption and the result would prove nothing.
        return std::string(ok ? "written" : "failed") + (intact ? ", intact" : ", garbled") +
               (signals > 0 ? ", interrupted" : ", never interrupted");
    });
    EXPECT_EQ(outcome, "written, intact, interrupted");
}

} // namespace
} // namespace game
