/*
 * Builds list.dat bytes and matching entries by hand, reads and writes whole files, and runs steps
 * in forked children whose text comes back through a pipe. asUser and asUnprivileged go through
 * inChild, so a change of user ends with the child and the test process keeps its own rights. The
 * fixture makes a temporary folder before each test and removes it afterwards; freshFolder and
 * sharedTable place their cases inside it.
 */
#include "filetest.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/resultsfile.h"

namespace game::testing {

// The length byte is given apart from the name, so a test can write a record whose length does not
// match its text.
Bytes record(unsigned char length, const std::string& nameField, std::uint32_t clicks,
             std::uint32_t time) {
    Bytes b(kRecordSize, '\0');
    b[0] = static_cast<char>(length);
    // At most 15 bytes fit before clicks at offset 16; a shorter name leaves zeros behind it.
    nameField.copy(&b[1], std::min<std::size_t>(nameField.size(), 15));
    // Lowest byte first: 0x1234 clicks become 34 12 00 00 at offsets 16 to 19.
    for (int i = 0; i < 4; ++i) {
        b[16 + i] = static_cast<char>(clicks >> (8 * i));
        b[20 + i] = static_cast<char>(time >> (8 * i));
    }
    return b;
}

Bytes record(const std::string& name, std::uint32_t clicks, std::uint32_t time) {
    return record(static_cast<unsigned char>(name.size()), name, clicks, time);
}

Bytes records(int count, char first) {
    Bytes out;
    for (int i = 0; i < count; ++i) {
        // Must keep the same formula as entries(): the third of either is "C", 30, 2.
        out += record(std::string(1, static_cast<char>(first + i)), 10 * (i + 1), i);
    }
    return out;
}

std::vector<Entry> entries(int count, char first) {
    std::vector<Entry> out;
    for (int i = 0; i < count; ++i) {
        out.emplace_back(std::string(1, static_cast<char>(first + i)), 10 * (i + 1), i);
    }
    return out;
}

void writeFile(const fs::path& file, const Bytes& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the caller goes on.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

Bytes readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string names(const fs::path& dir) {
    std::vector<std::string> list;
    for (const auto& entry : fs::directory_iterator(dir)) {
        list.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order.
    std::sort(list.begin(), list.end());
    std::string out;
    for (const std::string& name : list) {
        out += (out.empty() ? "" : " ") + name;
    }
    return out;
}

std::string errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const FileError& e) {
        return e.what();
    }
    return "";
}

std::string loaded(const fs::path& file) {
    BestTable table;
    const std::string error = errorOf([&] { loadBestTable(table, file); });
    if (!error.empty()) {
        return error;
    }
    std::string out;
    for (int i = 0; i < table.BestCount; ++i) {
        out += table.BestList[i].name.empty() ? "_" : table.BestList[i].name;
    }
    return out.empty() ? "(empty)" : out;
}

std::string inChild(const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return "pipe failed";
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        return "fork failed";
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string out;
        // An exception that left the child's branch would unwind into its copy of the test run.
        try {
            out = body();
        } catch (const std::exception& e) {
            out = std::string("child threw: ") + e.what();
        }
        const bool sent =
            ::write(pipeFds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipeFds[1]);
    // Read before waiting: a child whose text overfills the pipe blocks in write until someone
    // reads, so waiting first would hang both.
    std::string out = readToEnd(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        out += " (child did not exit cleanly)";
    }
    return out;
}

std::string readToEnd(int fd) {
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

std::string outputOf(const std::function<void()>& start) {
    int out[2];
    if (::pipe(out) != 0) {
        return "pipe failed";
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        // A successful exec never returns, so the exit with 127 below means that start could not
        // run its program.
        start();
        ::_exit(127);
    }
    ::close(out[1]);
    const std::string text = readToEnd(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return text + (WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "(probe failed)");
}

uid_t unprivilegedUid() {
    return ::geteuid() == 0 ? kNobody : ::geteuid();
}

gid_t unprivilegedGid() {
    return ::geteuid() == 0 ? kNobody : ::getegid();
}

std::string becomeUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups) {
    // The user changes last, since giving up root also gives up the right to set groups. Setting
    // real, effective and saved ids together leaves no old id to return to.
    if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(gid, gid, gid) != 0 ||
        ::setresuid(uid, uid, uid) != 0) {
        return "cannot become " + std::to_string(uid) + ": errno " + std::to_string(errno);
    }
    return "";
}

std::string asUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                   const std::function<std::string()>& body) {
    return inChild([&]() -> std::string {
        const std::string why = becomeUser(uid, gid, groups);
        return why.empty() ? body() : why;
    });
}

std::string asUnprivileged(const std::function<std::string()>& body) {
    if (::geteuid() != 0) {
        return inChild(body);
    }
    return asUser(kNobody, kNobody, {}, body);
}

void FileTest::SetUp() {
    // mkdtemp replaces the X's in this string, which afterwards holds the folder's real name.
    std::string pattern = (fs::temp_directory_path() / "tamlo-results-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << "errno " << errno;
    dir_ = pattern;
    file_ = dir_ / "list.dat";
    // Others may enter, as they may a home folder's subfolders.
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
}

void FileTest::TearDown() {
    std::error_code ec;
    // A test may have taken away the write permission that removing the contents needs. Errors go
    // to ec, so cleanup never throws.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
}

fs::path FileTest::freshFolder() {
    const fs::path dir = dir_ / ("case" + std::to_string(folders_++));
    fs::create_directory(dir);
    return dir;
}

void FileTest::handOver(const std::vector<fs::path>& files) const {
    for (const fs::path& p : files) {
        ASSERT_EQ(::chown(p.c_str(), unprivilegedUid(), unprivilegedGid()), 0) << p;
    }
}

fs::path FileTest::sharedTable(const Bytes& old) {
    const fs::path dir = freshFolder();
    const fs::path file = dir / "list.dat";
    writeFile(file, old);
    // Set explicitly, as the umask cuts the modes at creation: 022 would leave the file 0644.
    EXPECT_EQ(::chmod(dir.c_str(), 0755), 0);
    EXPECT_EQ(::chmod(file.c_str(), 0666), 0);
    return file;
}

} // namespace game::testing
