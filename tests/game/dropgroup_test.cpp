// The start of an install for every user: a set-group-id program, played by someone outside its
// group, keeps the table it opened with the group and holds no trace of the group after it.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "filetest.h"

namespace game {
namespace {

using namespace testing;

using DropGroupTest = FileTest;

// The group of the table and the program, which the player is not in.
constexpr gid_t kGames = 65530;

// Runs the probe at program as nobody, with no groups of its own; its output.
std::string runAsNobody(const fs::path& program) {
    return outputOf([&] {
        if (becomeUser(kNobody, kNobody).empty()) {
            ::execl(program.c_str(), "probe", nullptr);
        }
    });
}

// Copies the probe into folder as root:kGames, mode 2755.
fs::path placeSetGroupIdProbe(const fs::path& folder) {
    const fs::path program = folder / "probe";
    writeFile(program, readFile(TAMLO_DROPGROUP_PROBE));
    EXPECT_EQ(::chown(program.c_str(), 0, kGames), 0);
    EXPECT_EQ(::chmod(program.c_str(), 02755), 0);
    return program;
}

struct Owned {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    ino_t inode;
    bool operator==(const Owned&) const = default;
};

Owned ownedOf(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return {st.st_uid, st.st_gid, st.st_mode & 07777, st.st_ino};
}

TEST_F(DropGroupTest, ThePlayerSavesTheGroupsTableAndKeepsNoTraceOfTheGroup) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a set-group-id program of another group needs root to set up";
    }
    const Bytes won = record("P", 99, 9);
    struct Case {
        const char* label;
        // Makes the table the program finds beside it, in folder; returns where its bytes are.
        std::function<fs::path(const fs::path& folder)> prepare;
        std::string outcome; // the probe's load, save and load again
        Bytes after;         // the table's bytes afterwards
    };
    const auto sharedTable = [](const fs::path& at) {
        writeFile(at, records(4));
        EXPECT_EQ(::chown(at.c_str(), 0, kGames), 0);
        EXPECT_EQ(::chmod(at.c_str(), 0660), 0);
        return at;
    };
    const std::vector<Case> cases = {
        {"the table, 0660 root and the group",
         [&](const fs::path& folder) { return sharedTable(folder / "list.dat"); },
         "load: ABCD\nsave: saved\nagain: ABCDP\n", records(4) + won},
        {"a link beside the program to the table elsewhere, as the package has it",
         [&](const fs::path& folder) {
             fs::create_directory(folder / "var");
             fs::create_symlink("var/scores", folder / "list.dat");
             return sharedTable(folder / "var" / "scores");
         },
         "load: ABCD\nsave: saved\nagain: ABCDP\n", records(4) + won},
        {"no table, in a folder only root may write",
         [](const fs::path& folder) { return folder / "list.dat"; },
         "load: (empty)\nsave: File access denied\nagain: (empty)\n", ""},
        {"a table the group may not read",
         [](const fs::path& folder) {
             writeFile(folder / "list.dat", records(4));
             EXPECT_EQ(::chmod((folder / "list.dat").c_str(), 0600), 0);
             return folder / "list.dat";
         },
         "load: File access denied\nsave: File access denied\nagain: File access denied\n",
         records(4)},
    };
    const std::string player = std::to_string(kNobody);
    const std::string dropped = "after: " + player + " " + player + " " + player + "\nGid:\t" +
                                player + "\t" + player + "\t" + player + "\t" + player + "\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path folder = freshFolder();
        const fs::path table = c.prepare(folder);
        const bool exists = fs::exists(table);
        const Owned before = exists ? ownedOf(table) : Owned{};
        const std::string out = runAsNobody(placeSetGroupIdProbe(folder));
        const std::string start =
            "start: " + player + " " + std::to_string(kGames) + " " + std::to_string(kGames) + "\n";
        if (out.rfind("start: " + player + " " + player, 0) == 0) {
            GTEST_SKIP() << "this file system ignores set-group-id programs (nosuid)";
        }
        EXPECT_EQ(out, start + dropped + c.outcome);
        EXPECT_EQ(fs::exists(table), exists);
        if (exists) {
            EXPECT_EQ(readFile(table), c.after);
            EXPECT_EQ(ownedOf(table), before) << "not written in place, or its owner changed";
        }
    }
}

} // namespace
} // namespace game
