/*
 * Checks how a finished game enters the table of best results and how one entry becomes bytes.
 * Recording takes two calls in a fixed order: rankResult finds the slot for the clicks and
 * seconds, or -1, and insertResult then puts the entry there and moves the later ones down. The
 * tests build tables from plain lists of entries and compare them as such lists.
 */
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "game/results.h"
#include "game/resultsfile.h"
#include "tables.h"

namespace game {
namespace {

using testing::entriesOf;
using testing::Entry;
using testing::tableOf;

// A full table. Clicks lie ten apart, so a result can fall between two entries, and the seconds
// are all 5, so a tie in clicks is decided by one second more or less.
const std::vector<Entry> kNine = {{"A", 10, 5}, {"B", 20, 5}, {"C", 30, 5},
                                  {"D", 40, 5}, {"E", 50, 5}, {"F", 60, 5},
                                  {"G", 70, 5}, {"H", 80, 5}, {"I", 90, 5}};

TEST(RecordResultTest, RanksByClicksThenSecondsAndKeepsTheOlderEntryAheadOnTies) {
    struct Case {
        const char* label;
        std::vector<Entry> before;
        int clicks;
        int seconds;
        std::string typed;
        // An index from 0, or -1 when the result is not recorded.
        int slot;
        std::vector<Entry> after;
    };
    // Twenty letters, of which the first fifteen end at O. It is tried both at the end of the
    // table and ahead of an entry, so the cut is checked in either place.
    const std::string longName = "ABCDEFGHIJKLMNOPQRST";
    const std::vector<Case> cases = {
        {"empty table", {}, 50, 7, "New", 0, {{"New", 50, 7}}},
        {"worse than all, with room",
         {{"A", 10, 5}, {"B", 20, 5}},
         30,
         1,
         "New",
         2,
         {{"A", 10, 5}, {"B", 20, 5}, {"New", 30, 1}}},
        {"equal to the last, with room",
         {{"A", 10, 5}, {"B", 20, 5}},
         20,
         5,
         "New",
         2,
         {{"A", 10, 5}, {"B", 20, 5}, {"New", 20, 5}}},
        {"equal to a middle entry lands right after it",
         {{"A", 10, 5}, {"B", 20, 5}, {"C", 30, 5}},
         20,
         5,
         "New",
         2,
         {{"A", 10, 5}, {"B", 20, 5}, {"New", 20, 5}, {"C", 30, 5}}},
        {"same clicks, fewer seconds ranks ahead",
         {{"A", 10, 5}, {"B", 20, 5}},
         20,
         4,
         "New",
         1,
         {{"A", 10, 5}, {"New", 20, 4}, {"B", 20, 5}}},
        {"fewer clicks ranks ahead however slow",
         {{"A", 10, 5}, {"B", 20, 5}},
         15,
         999,
         "New",
         1,
         {{"A", 10, 5}, {"New", 15, 999}, {"B", 20, 5}}},
        {"better than all of nine takes slot 0 and pushes out the ninth",
         kNine,
         5,
         5,
         "New",
         0,
         {{"New", 5, 5},
          {"A", 10, 5},
          {"B", 20, 5},
          {"C", 30, 5},
          {"D", 40, 5},
          {"E", 50, 5},
          {"F", 60, 5},
          {"G", 70, 5},
          {"H", 80, 5}}},
        {"equal to a middle entry of nine",
         kNine,
         40,
         5,
         "New",
         4,
         {{"A", 10, 5},
          {"B", 20, 5},
          {"C", 30, 5},
          {"D", 40, 5},
          {"New", 40, 5},
          {"E", 50, 5},
          {"F", 60, 5},
          {"G", 70, 5},
          {"H", 80, 5}}},
        {"a second faster than the ninth replaces it",
         kNine,
         90,
         4,
         "New",
         8,
         {{"A", 10, 5},
          {"B", 20, 5},
          {"C", 30, 5},
          {"D", 40, 5},
          {"E", 50, 5},
          {"F", 60, 5},
          {"G", 70, 5},
          {"H", 80, 5},
          {"New", 90, 4}}},
        {"equal to the ninth of nine is not recorded", kNine, 90, 5, "New", -1, kNine},
        {"a second slower than the ninth is not recorded", kNine, 90, 6, "New", -1, kNine},
        {"more clicks than the ninth is not recorded", kNine, 91, 0, "New", -1, kNine},
        {"a long name is cut to 15 bytes when appended",
         {},
         50,
         7,
         longName,
         0,
         {{"ABCDEFGHIJKLMNO", 50, 7}}},
        {"a long name is cut to 15 bytes when inserted",
         {{"A", 10, 5}},
         5,
         5,
         longName,
         0,
         {{"ABCDEFGHIJKLMNO", 5, 5}, {"A", 10, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BestTable table = tableOf(c.before);
        // With 1 click and 1 second this entry would outrank all the others if it were ever
        // compared. It also shows whether the ninth entry, pushed out of a full table, is written
        // into index 9 instead of being dropped.
        table.BestList[9] = TBestRec{"tenth", 1, 1};
        const int slot = rankResult(table, c.clicks, c.seconds);
        EXPECT_EQ(slot, c.slot);
        // -1 is no index, so nothing is inserted; the comparison below then proves that ranking
        // alone left the table unchanged.
        if (slot >= 0) {
            insertResult(table, slot, TBestRec{c.typed, c.clicks, c.seconds});
        }
        EXPECT_EQ(entriesOf(table), c.after);
        EXPECT_EQ(table.BestList[9].name, "tenth") << "the tenth slot is never used";
    }
}

TEST(RecordTest, EncodesLittleEndianWithTheNameZeroPadded) {
    struct Case {
        const char* label;
        TBestRec rec;
        std::vector<unsigned char> bytes;
    };
    // Each record is 24 bytes: length, 15 of name, 4 of clicks, 4 of time. The four bytes of
    // 0x01020304 all differ, so a wrong order would show. -2 is stored in two's complement as FE
    // FF FF FF, 300 is 0x012C and gives 44, 1, 0, 0, and 70000 is 0x00011170. The length byte
    // counts the name after the cut, 15 and not 17.
    const std::vector<Case> cases = {
        {"Windows-1251 name, negative time",
         {"\xC2\xE0\xF1\xFF", 0x01020304, -2},
         {4, 0xC2, 0xE0, 0xF1, 0xFF, 0, 0, 0, 0,    0,    0,    0,
          0, 0,    0,    0,    4,    3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"name cut to 15 bytes",
         {"ABCDEFGHIJKLMNOPQ", 300, 70000},
         {15,  'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H',  'I',  'J', 'K',
          'L', 'M', 'N', 'O', 44,  1,   0,   0,   0x70, 0x11, 1,   0}},
    };
    for (const Case& c : cases) {
        const auto bytes = encodeRecord(c.rec);
        // Comparing as unsigned bytes keeps name bytes above 0x7F from turning negative, and
        // comparing vectors checks the record's size as well.
        EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.end()), c.bytes) << c.label;
    }
}

} // namespace
} // namespace game
