// A won game through the name dialog into the results window, and the results window's grid.

#include <QMessageBox>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

#include "modalscript.h"
#include "toolkit/fonts.h"
#include "toolkit/nameedit.h"
#include "toolkit/stringgrid.h"
#include "windowstest.h"

namespace {

using Results = WindowsTest;

// Holds cells as the text the grid shows, so a test compares what the player reads. The stream
// operator lets GoogleTest print both sides of a failed comparison instead of raw bytes.
struct Row {
    QString name, clicks, time;
    bool operator==(const Row&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Row& r) {
        return os << '"' << r.name.toStdString() << "\" " << r.clicks.toStdString() << ' '
                  << r.time.toStdString();
    }
};

Row rowOf(TF_Best& best, int row) {
    const tk::StringGrid& list = *WindowProbe::ui(best).list;
    return {list.cell(0, row), list.cell(1, row), list.cell(2, row)};
}

// Starts at row 1 because row 0 holds the headings. With the grid's 10 rows this gives 9 results,
// the same length as kNoRows, so whole tables can be compared at once.
std::vector<Row> rowsOf(TF_Best& best) {
    std::vector<Row> rows;
    for (int row = 1; row < WindowProbe::ui(best).list->rowCount(); ++row)
        rows.push_back(rowOf(best, row));
    return rows;
}

// Reads the grid while the window is open, then closes it with Enter.
ModalScript::Step readResults(TF_Best* best, std::vector<Row>& rows) {
    // The step runs later, inside the modal loop, and writes through a reference: the caller's
    // vector has to outlive the script. The rows are copied before Enter, while the window is
    // still up.
    return [best, &rows](QWidget* m) {
        rows = rowsOf(*best);
        QTest::keyClick(keyTarget(m), Qt::Key_Return);
    };
}

ModalScript::Step answerName(const QString& name) {
    // The name is captured by value because the step runs after answerName has returned and its
    // argument may be gone. The text is typed at the focused control without clearing it first, so
    // a test that expects other text there has to select or delete it beforehand.
    return [name](QWidget* m) {
        typeText(keyTarget(m), name);
        QTest::keyClick(keyTarget(m), Qt::Key_Return);
    };
}

std::vector<game::TBestRec> savedRecords(const QByteArray& bytes) {
    std::vector<game::TBestRec> recs;
    // Stops when less than a whole record is left, so an incomplete tail is dropped and an empty
    // file gives no records. Two records and one extra byte give two.
    for (qsizetype at = 0; at + game::kRecordSize <= bytes.size(); at += game::kRecordSize)
        recs.push_back(
            game::decodeRecord(reinterpret_cast<const unsigned char*>(bytes.data() + at)));
    return recs;
}

// Nine rows of three empty strings, the grid without results. Tests copy it and fill in the rows
// they expect, which also checks that the remaining rows stay blank.
const std::vector<Row> kNoRows(9);

TEST_F(Results, AWinnerIsAskedTheNameWhichTheTableShowsAndCloseSavesInWindows1251) {
    QString offered;
    bool editFocused = false;
    std::vector<Row> rows;
    // Set up before the win, because both dialogs open and close inside winInTwoMoves. The first
    // step answers the name dialog, the second reads the results window.
    ModalScript script({[&](QWidget* m) {
                            // Taken before anything is typed, to see what the dialog itself offers
                            // and where it puts the focus.
                            offered = WindowProbe::ui(*nameEntry_).Edit1->text();
                            editFocused = m->focusWidget() == WindowProbe::ui(*nameEntry_).Edit1;
                            answerName(QStringLiteral("Вася"))(m);
                        },
                        readResults(best_, rows)});
    winInTwoMoves();
    EXPECT_EQ(script.seen(), (std::vector<QString>{"TForm3", "TF_Best"}));
    EXPECT_FALSE(script.timedOut());
    // Nobody has confirmed a name yet in this run, so the edit starts empty.
    EXPECT_EQ(offered, QString());
    EXPECT_TRUE(editFocused);
    EXPECT_EQ(WindowProbe::enteredName(*main_), QStringLiteral("Вася"));
    std::vector<Row> expected = kNoRows;
    // Two clicks, and 0 for the time since the test does not advance the timer between them.
    expected[0] = {QStringLiteral("Вася"), "2", "0"};
    EXPECT_EQ(rows, expected);
    EXPECT_FALSE(best_->isVisible());
    EXPECT_FALSE(nameEntry_->isVisible());

    // The file is read after this click because closing the main window is what saves the table.
    QTest::mouseClick(ui().Close_B, Qt::LeftButton);
    const QByteArray saved = readListFile();
    // One record exactly: the eight blank rows of the grid are not written. It has to be an
    // ASSERT, since front() below needs at least one decoded record.
    ASSERT_EQ(saved.size(), game::kRecordSize);
    const game::TBestRec rec = savedRecords(saved).front();
    // Windows-1251 stores each of these letters in one byte: C2, E0, F1 and FF for the four
    // letters of the name. UTF-8 would take two bytes for each.
    EXPECT_EQ(rec.name, std::string("\xC2\xE0\xF1\xFF"));
    EXPECT_EQ(rec.clicks, 2);
    EXPECT_EQ(rec.time, 0);
}

TEST_F(Results, TheDialogOffersTheLastNameToTheNextWinnerAndTheTickConfirmsIt) {
    // One step for two windows: the script still records the results window that follows and gets
    // it closed, as the check of seen() below shows. Tests that don't care about the grid rely on
    // this.
    ModalScript first({answerName(QStringLiteral("Ann"))});
    winInTwoMoves();
    ASSERT_EQ(first.seen(), (std::vector<QString>{"TForm3", "TF_Best"}));

    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);
    QString offered;
    std::vector<Row> rows;
    ModalScript second({[&](QWidget*) {
                            offered = WindowProbe::ui(*nameEntry_).Edit1->text();
                            // Nothing is typed here, so the tick confirms the offered text as it
                            // stands.
                            QTest::mouseClick(WindowProbe::ui(*nameEntry_).Close_B, Qt::LeftButton);
                        },
                        readResults(best_, rows)});
    winInTwoMoves();
    EXPECT_EQ(second.seen(), (std::vector<QString>{"TForm3", "TF_Best"}));
    EXPECT_EQ(offered, QStringLiteral("Ann"));
    std::vector<Row> expected = kNoRows;
    expected[0] = {"Ann", "2", "0"};
    // The same name with the same result gets a second row; the table does not merge duplicates.
    expected[1] = {"Ann", "2", "0"};
    EXPECT_EQ(rows, expected);
}

// One way to leave the name dialog and the name expected afterwards. It runs after a first win
// confirmed as "Old", so a case that expects "Old" shows that the typed text was discarded.
struct Answer {
    const char* name;
    QString typed;
    std::function<void(TForm3&)> answer; // after the typing
    QString recorded;                    // "Old" was the name confirmed before
};

// GoogleTest finds this by argument lookup and shows the case's name in its messages; without it
// the struct would be printed as bytes.
void PrintTo(const Answer& a, std::ostream* os) {
    *os << a.name;
}

class NameAnswer : public Results, public testing::WithParamInterface<Answer> {};

// Wins twice: the first win confirms "Old", the second goes through the case's answer. The name is
// then checked in two places, in the main window and in the new row of the table.
TEST_P(NameAnswer, SetsTheNameOnlyWhenConfirmed) {
    ModalScript first({answerName(QStringLiteral("Old"))});
    winInTwoMoves();
    ASSERT_EQ(first.seen(), (std::vector<QString>{"TForm3", "TF_Best"}));
    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);

    std::vector<Row> rows;
    ModalScript script({[&](QWidget* m) {
                            // The edit still holds "Old": the player clears it first.
                            QTest::keyClick(keyTarget(m), Qt::Key_A, Qt::ControlModifier);
                            // Deleting the selection matters for the case that types nothing: its
                            // edit is then really empty and Enter confirms an empty name instead
                            // of "Old".
                            QTest::keyClick(keyTarget(m), Qt::Key_Backspace);
                            typeText(keyTarget(m), GetParam().typed);
                            // Passes the dialog object rather than m, because the answers need its
                            // type to reach the tick through WindowProbe.
                            GetParam().answer(*nameEntry_);
                        },
                        readResults(best_, rows)});
    winInTwoMoves();
    EXPECT_EQ(script.seen(), (std::vector<QString>{"TForm3", "TF_Best"}));
    // Tells an answer that left the dialog open from one that recorded a wrong name.
    EXPECT_FALSE(script.timedOut()) << "the answer did not close the dialog";
    EXPECT_EQ(WindowProbe::enteredName(*main_), GetParam().recorded);
    // If the second step did not run, rows is still empty, and indexing it below would be
    // undefined behaviour. The ASSERT ends the test first.
    ASSERT_GE(rows.size(), 2u);
    // Both wins have 2 clicks and time 0. The earlier one keeps row 0 and the new one follows it,
    // so the case's name is looked for in row 1.
    EXPECT_EQ(rows[0], (Row{"Old", "2", "0"}));
    EXPECT_EQ(rows[1], (Row{GetParam().recorded, "2", "0"})) << "an equal result goes after";
}

void pressKey(TForm3& dialog, Qt::Key key) {
    QTest::keyClick(keyTarget(&dialog), key);
}

// A dialog closed without confirmation still gets its result into the table, under the name
// confirmed before. An empty name counts as confirmed and replaces "Old". In the last case 20
// letters, a to t, are typed and the first 15, a to o, are kept.
INSTANTIATE_TEST_SUITE_P(
    Results, NameAnswer,
    testing::Values(
        Answer{"Enter", "Ann", [](TForm3& d) { pressKey(d, Qt::Key_Return); }, "Ann"},
        Answer{"KeypadEnter", "Ann", [](TForm3& d) { pressKey(d, Qt::Key_Enter); }, "Ann"},
        Answer{"Tick", "Ann",
               [](TForm3& d) { QTest::mouseClick(WindowProbe::ui(d).Close_B, Qt::LeftButton); },
               "Ann"},
        Answer{"EscapeThenEnter", "Ann",
               [](TForm3& d) {
                   pressKey(d, Qt::Key_Escape);
                   // Lets a close that Escape might have queued take effect, so that the
                   // visibility check below cannot pass too early.
                   processPending();
                   EXPECT_TRUE(d.isVisible()) << "Escape closed the dialog";
                   pressKey(d, Qt::Key_Return);
               },
               "Ann"},
        Answer{"ClosedOtherwise", "Ann", [](TForm3& d) { d.close(); }, "Old"},
        Answer{"EmptyConfirmed", "", [](TForm3& d) { pressKey(d, Qt::Key_Return); }, ""},
        Answer{"CutAtFifteen", "abcdefghijklmnopqrst",
               [](TForm3& d) { pressKey(d, Qt::Key_Return); }, "abcdefghijklmno"}),
    [](const testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

// Calls ask() directly, without a game, to separate its result from what the main window does with
// it: a confirmed text comes back as a value, and any other way of closing gives nullopt.
TEST_F(Results, TheDialogReturnsWhatWasConfirmedAndWritesNoNameItself) {
    struct Case {
        const char* name;
        std::function<void(TForm3&)> answer;
        std::optional<QString> returned;
    };
    // The order matters: the cases share one dialog and its edit. "Zed" is typed in the first
    // case, survives the unconfirmed close in the second, and is returned by Enter in the third.
    const Case cases[] = {
        {"Enter", [](TForm3& d) { pressKey(d, Qt::Key_Return); }, QStringLiteral("Zed")},
        {"ClosedOtherwise", [](TForm3& d) { d.close(); }, std::nullopt},
        // The edit still holds the text, and a later confirmation takes it.
        {"EnterAgain", [](TForm3& d) { pressKey(d, Qt::Key_Return); }, QStringLiteral("Zed")},
    };
    // Lives outside the loop so that the text is typed in the first case alone. Typing it again
    // would append to what the edit still holds.
    bool typed = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script({[&](QWidget* m) {
            if (!typed)
                typeText(keyTarget(m), QStringLiteral("Zed"));
            typed = true;
            c.answer(*nameEntry_);
        }});
        // Blocks until the dialog closes, so the script that answers it has to exist already.
        EXPECT_EQ(nameEntry_->ask(), c.returned);
        EXPECT_EQ(script.seen(), std::vector<QString>{"TForm3"});
        // Stays empty even after Enter: storing the name is left to whoever calls ask().
        EXPECT_EQ(WindowProbe::enteredName(*main_), QString());
    }
}

// Starts with a table that has no free row: nine results of 1 click with times 1 to 9. A win in 2
// clicks ranks below all of them even at time 0, since clicks are compared before time.
class FullTable : public WindowsTest {
protected:
    void prepare() override {
        for (int i = 1; i <= 9; ++i)
            entries_.push_back({"P" + std::to_string(i), 1, i});
        writeListFile(records(entries_));
    }
    // Kept as a member so that the test can compare both the grid and the saved file with what was
    // written at the start.
    std::vector<game::TBestRec> entries_;
};

TEST_F(FullTable, AResultThatDoesNotEnterShowsTheTableWithoutAskingAName) {
    std::vector<Row> rows;
    // A single step suffices, because the results window is the first one expected. If the name
    // dialog did appear, seen() below would list TForm3.
    ModalScript script({readResults(best_, rows)});
    winInTwoMoves();
    EXPECT_EQ(script.seen(), std::vector<QString>{"TF_Best"});
    std::vector<Row> expected;
    for (const game::TBestRec& e : entries_)
        expected.push_back({QString::fromStdString(e.name), "1", QString::number(e.time)});
    EXPECT_EQ(rows, expected);
    // The game has ended even though its result was not recorded.
    EXPECT_FALSE(game().GameOn());

    QTest::mouseClick(ui().Close_B, Qt::LeftButton);
    // Closing saves here too; the nine entries must come back unchanged and in the same order.
    const std::vector<game::TBestRec> saved = savedRecords(readListFile());
    ASSERT_EQ(saved.size(), entries_.size());
    for (std::size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(saved[i].name, entries_[i].name);
        EXPECT_EQ(saved[i].clicks, entries_[i].clicks);
        EXPECT_EQ(saved[i].time, entries_[i].time);
    }
}

class CyrillicList : public WindowsTest {
protected:
    // The first name is given as Windows-1251 bytes, as the file stores it. The second is empty,
    // to show that a record without a name still takes a row and shows its numbers.
    void prepare() override { writeListFile(records({{"\xC2\xE0\xF1\xFF", 3, 4}, {"", 5, 6}})); }
};

TEST_F(CyrillicList, TheResultsButtonShowsStoredNamesDecoded) {
    std::vector<Row> rows;
    bool gridFocused = false;
    ModalScript script({[&](QWidget* m) {
        // Read before the nested step presses Enter, while the window still has its focus.
        gridFocused = m->focusWidget() == WindowProbe::ui(*best_).list;
        // readResults returns a step, which is called at once with the same window. This way a
        // test can add its own checks before the usual read and close.
        readResults(best_, rows)(m);
    }});
    QTest::mouseClick(ui().SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(script.seen(), std::vector<QString>{"TF_Best"});
    EXPECT_TRUE(gridFocused);
    std::vector<Row> expected = kNoRows;
    expected[0] = {QStringLiteral("Вася"), "3", "4"};
    expected[1] = {"", "5", "6"};
    EXPECT_EQ(rows, expected);
}

// The first load fails after one whole entry, Old, for the system or for the file's content; a
// system's fault may last, failing the load at Close too. The file holds Ann, Bob and Cid.
struct StartFault {
    const char* name;
    game::FileError::Cause cause;
    // How many loads in a row throw, counted from the start: 1 fails the load at startup alone, 2
    // fails the one at the first Close as well.
    int failingLoads;
    QString closeMessage;           // what the first Close shows, if anything
    std::vector<std::string> saved; // the names in the file after it
};

void PrintTo(const StartFault& f, std::ostream* os) {
    *os << f.name;
}

// Puts a loader with a planned number of failures in place of the normal one and dismisses the
// message shown at startup. The file itself stays valid throughout, so a later load that is let
// through reads Ann, Bob and Cid.
class FaultAtStart : public WindowsTest, public testing::WithParamInterface<StartFault> {
protected:
    void prepare() override {
        writeListFile(records({{"Ann", 5, 7}, {"Bob", 6, 1}, {"Cid", 9, 9}}));
        loader_ = [this](game::BestTable& table, const std::filesystem::path& file) {
            // Counts each call before comparing. With failingLoads 2, calls 1 and 2 throw and call
            // 3 reaches the real loader.
            if (++loads_ <= GetParam().failingLoads) {
                // The table is the caller's, so this entry stays in it after the throw. It
                // imitates a read that got one whole record and then failed, and lets the tests
                // see what becomes of that record.
                table = game::BestTable{};
                table.BestList[table.BestCount++] = game::TBestRec{"Old", 4, 4};
                const bool content = GetParam().cause == game::FileError::Cause::Content;
                throw game::FileError(content ? game::kReadBeyondEndMessage : "Too many open files",
                                      GetParam().cause);
            }
            game::loadBestTable(table, file);
        };
        // Created here because the message box appears during startup, before the test body runs.
        // It is held as a member because it has to outlive prepare(), and the test checks its
        // seen() later.
        atStart_ = std::make_unique<ModalScript>(
            std::vector<ModalScript::Step>{[](QWidget* m) { QTest::keyClick(m, Qt::Key_Return); }});
    }

    // Names in file order, as stored bytes, so the order shows the ranking as well.
    std::vector<std::string> savedNames() const {
        std::vector<std::string> names;
        for (const game::TBestRec& rec : savedRecords(readListFile()))
            names.push_back(rec.name);
        return names;
    }

    int loads_ = 0;
    std::unique_ptr<ModalScript> atStart_;
};

TEST_P(FaultAtStart, CloseKeepsTheStoredResultsAndAddsThisRunsOnes) {
    // Confirms that the startup load did fail and was reported; otherwise the rest would test an
    // ordinary run.
    ASSERT_EQ(atStart_->seen(), std::vector<QString>{"QMessageBox"});
    ModalScript win({answerName(QStringLiteral("Win"))});
    winInTwoMoves();
    ASSERT_EQ(win.seen(), (std::vector<QString>{"TForm3", "TF_Best"}));

    QString message;
    // Runs only if Close brings up a window. When saving succeeds no window appears and message
    // stays empty, which is what the cases with an empty closeMessage expect.
    ModalScript closing({[&](QWidget* m) {
        if (auto* box = qobject_cast<QMessageBox*>(m))
            message = box->text();
        QTest::keyClick(m, Qt::Key_Return);
    }});
    QTest::mouseClick(ui().Close_B, Qt::LeftButton);
    EXPECT_EQ(message, GetParam().closeMessage);
    EXPECT_EQ(savedNames(), GetParam().saved);
    // The main window stays open exactly when a message was shown, so the player's results are not
    // lost with it.
    EXPECT_EQ(main_->isVisible(), !message.isEmpty());
    // The cases that saved end here. What follows applies to the lasting fault, where the first
    // Close wrote nothing.
    if (message.isEmpty())
        return;
    // The table in memory is as it was: Close, pressed again once the file reads, saves.
    std::vector<Row> rows;
    ModalScript shown({readResults(best_, rows)});
    QTest::mouseClick(ui().SpeedButton3, Qt::LeftButton);
    std::vector<Row> expected = kNoRows;
    // Win with 2 clicks stands above Old with 4. Old, left by the failed load, is still in the
    // table in memory.
    expected[0] = {"Win", "2", "0"};
    expected[1] = {"Old", "4", "4"};
    EXPECT_EQ(rows, expected);
    QTest::mouseClick(ui().Close_B, Qt::LeftButton);
    // This is the third load, past the two failing ones, so it reads the real file. Win goes in by
    // rank, ahead of Ann's 5 clicks. Old is left out: it came from the failed load, not from a win
    // in this run.
    EXPECT_EQ(savedNames(), (std::vector<std::string>{"Win", "Ann", "Bob", "Cid"}));
    EXPECT_FALSE(main_->isVisible());
}

// Twelve wins after a passing fault, each faster than the one before, all entering the table in
// memory: Close ranks them among the stored results, the nine fastest first.
using PassingFaultAtStart = FaultAtStart;
// TEST_P registers tests under the name written here, so the alias makes a separate suite with its
// own parameters, and this test does not run for the other faults.
TEST_P(PassingFaultAtStart, ManyWinsEnterTheStoredTableByRank) {
    std::vector<std::string> fastest;
    for (int i = 1; i <= 12; ++i) {
        const std::string name = "W" + std::to_string(i);
        // The last name stays offered: typed over.
        ModalScript win({[&](QWidget* m) {
            // Selects the offered name, so that the first typed character replaces it.
            QTest::keyClick(keyTarget(m), Qt::Key_A, Qt::ControlModifier);
            answerName(QString::fromStdString(name))(m);
        }});
        setTwoMovesFromSolved();
        click(15);
        // The wait between the two clicks sets the result's time: 19 periods for W1, down to 8 for
        // W12. All wins take 2 clicks, so time alone ranks them.
        timer_->advance((20 - i) * SteppedTimer::kPeriodMs);
        click(16);
        ASSERT_EQ(win.seen(), (std::vector<QString>{"TForm3", "TF_Best"})) << name;
        // Each win is faster than the one before, so inserting at the front keeps the list in
        // ranking order.
        fastest.insert(fastest.begin(), name);
        QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);
    }
    QTest::mouseClick(ui().Close_B, Qt::LeftButton);
    EXPECT_FALSE(main_->isVisible());
    // Leaves W12 down to W4. W1 to W3 are too slow for nine places, and the stored results, with 5
    // or more clicks, fall below all the wins.
    fastest.resize(9);
    EXPECT_EQ(savedNames(), fastest);
}

// The file holds Ann, Bob and Cid at the start of each case. With a content fault it is not read
// again, so saving replaces them. The expected message ends in a full stop that the thrown text
// does not have.
INSTANTIATE_TEST_SUITE_P(
    Results, FaultAtStart,
    testing::Values(
        // What was read is the table: its whole records and the win.
        StartFault{"ShortRecord", game::FileError::Cause::Content, 1, "", {"Win", "Old"}},
        // Read again at Close, the win ranked among the stored results.
        StartFault{
            "PassingFault", game::FileError::Cause::System, 1, "", {"Win", "Ann", "Bob", "Cid"}},
        // Read again and failing again: nothing is written.
        StartFault{"LastingFault",
                   game::FileError::Cause::System,
                   2,
                   "Too many open files.",
                   {"Ann", "Bob", "Cid"}}),
    [](const testing::TestParamInfo<StartFault>& info) { return std::string(info.param.name); });

// The list of saved names is left empty because this test builds its own expectation while it
// wins.
INSTANTIATE_TEST_SUITE_P(
    Results, PassingFaultAtStart,
    testing::Values(StartFault{"PassingFault", game::FileError::Cause::System, 1, "", {}}),
    [](const testing::TestParamInfo<StartFault>& info) { return std::string(info.param.name); });

TEST_F(Results, TheGridIsMeasuredInTheDefaultFontAndHeadedNameClicksTime) {
    const QString w15(15, QLatin1Char('w'));
    // The font the columns are expected to be measured in, which is not the one set on the grid.
    const QFont face = tk::pixelFont(QStringLiteral("MS Sans Serif"), tk::pointsToPixels(8));
    tk::StringGrid& list = *WindowProbe::ui(*best_).list;
    // The grid's own larger font would give other widths.
    ASSERT_NE(tk::surfaceTextWidth(list.font(), w15), tk::surfaceTextWidth(face, w15));

    // Run twice in one showing, before and after painting, so that both checks ask for exactly the
    // same numbers.
    auto checkGeometry = [&] {
        EXPECT_EQ(list.colCount(), 3);
        // One row of headings and nine of results, even with an empty table.
        EXPECT_EQ(list.rowCount(), 10);
        // 15 and 5 letters w of 8 px each in the default face, 11-px Liberation Sans, and 5 px;
        // rows 13 px and 5.
        EXPECT_EQ(list.colWidth(0), 125);
        EXPECT_EQ(list.colWidth(1), 45);
        EXPECT_EQ(list.colWidth(2), 45);
        EXPECT_EQ(list.rowHeight(), 18);
        EXPECT_EQ(rowOf(*best_, 0), (Row{"Name", "Clicks", "Time"}));
    };
    // The headings are there before the window has been shown for the first time.
    EXPECT_EQ(rowOf(*best_, 0), (Row{"Name", "Clicks", "Time"}));
    // Painting changes the grid's drawing font, not what was measured when it was first shown.
    ModalScript script({[&](QWidget* m) {
        checkGeometry();
        processPending();
        // The returned pixmap is not used; the call is here because it makes the window and its
        // grid paint.
        best_->grab();
        checkGeometry();
        QTest::keyClick(keyTarget(m), Qt::Key_Return);
    }});
    QTest::mouseClick(ui().SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(script.seen(), std::vector<QString>{"TF_Best"});
}

} // namespace
