#pragma once
// What the list.dat tests share: records built byte by byte, files read and written whole,
// children that run a step as another user, and a fresh folder per test.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include <gtest/gtest.h>

#include "tables.h"

namespace game::testing {

namespace fs = std::filesystem;
using Bytes = std::string;

// A record built byte by byte, independent of encodeRecord.
Bytes record(unsigned char length, const std::string& nameField, std::uint32_t clicks,
             std::uint32_t time);
Bytes record(const std::string& name, std::uint32_t clicks, std::uint32_t time);
// count records named "A", "B", ..., and the same as table entries; with another first letter,
// a table of other names.
Bytes records(int count, char first = 'A');
std::vector<Entry> entries(int count, char first = 'A');

void writeFile(const fs::path& file, const Bytes& bytes);
Bytes readFile(const fs::path& file);
// The folder's names, sorted, separated by spaces.
std::string names(const fs::path& dir);

// The message of the FileError the call throws, or "" when it throws none.
std::string errorOf(const std::function<void()>& call);
// The table the loader reads from the file, as text: its entries' names ("_" for an empty one),
// "(empty)" for none, or the error.
std::string loaded(const fs::path& file);

// Runs body in a forked child and returns the text it returned. A child that cannot set itself up
// returns why, which never equals an expected outcome, so the test fails instead of skipping.
std::string inChild(const std::function<std::string()>& body);

// What the descriptor gives until its end, which then is closed.
std::string readToEnd(int fd);
// Runs start in a forked child with its standard output collected, as a program that start execs
// writes it; the output, with "(probe failed)" after it unless the child exits with 0.
std::string outputOf(const std::function<void()>& start);

// Root ignores file modes, so permission failures are provoked as nobody.
constexpr uid_t kNobody = 65534;
uid_t unprivilegedUid();
gid_t unprivilegedGid();
// Makes the child uid:gid with the given groups; "" or why it cannot.
std::string becomeUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups = {});
// Runs body as uid:gid with the given supplementary groups (root only).
std::string asUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                   const std::function<std::string()>& body);
// As nobody when root, as oneself otherwise.
std::string asUnprivileged(const std::function<std::string()>& body);

class FileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A new empty folder under dir_ for one case.
    fs::path freshFolder();
    // Makes the given files belong to the unprivileged user.
    void handOver(const std::vector<fs::path>& files) const;
    // The layout of a table shared by every user: a root-owned folder only root may write, and
    // in it a root-owned list.dat of mode 0666 holding old. Needs root.
    fs::path sharedTable(const Bytes& old);

    fs::path dir_;
    fs::path file_;
    int folders_ = 0;
};

} // namespace game::testing
