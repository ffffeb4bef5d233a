// The main window as a player meets it: the deal, the faces, clicks and gestures on the cells,
// the seconds, the strip buttons, saving on close and dragging by the top strip.

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

#include "game/tables.h"
#include "modalscript.h"
#include "toolkit/application.h"
#include "toolkit/flatbutton.h"
#include "windowstest.h"

namespace {

using MainWindow = WindowsTest;

// 2 and 3 swapped keep it from being solved; 15 is empty, with 11 above it and 14, 16 beside it.
const BoardValues kMixed = {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15};

// Runs the event loop until the condition holds or ms milliseconds pass, and returns false on a
// timeout. Window state and position can change some time after the call that asks for it, so a
// check made at once could fail.
bool waitFor(const std::function<bool()>& condition, int ms = 5000) {
    return QTest::qWaitFor(condition, ms);
}

TEST_F(MainWindow, StartsTitledWithZeroCountersAndSixteenCellsOfAFreshDeal) {
    EXPECT_EQ(tk::Application::instance()->mainWindow(), main_);
    EXPECT_EQ(main_->windowTitle(), QStringLiteral("Tamlo 2.4"));
    EXPECT_EQ(main_->size(), QSize(236, 273));
    EXPECT_EQ(klik(), QStringLiteral("0"));
    EXPECT_EQ(sk(), QStringLiteral("0"));
    EXPECT_FALSE(timer_->enabled());
    EXPECT_TRUE(game().GameOn());
    EXPECT_FALSE(best_->isVisible());
    EXPECT_FALSE(about_->isVisible());
    EXPECT_FALSE(nameEntry_->isVisible());

    // Sorting a copy turns "each of 0 to 15 once" into a check by index: a duplicate or a gap
    // shifts a value away from its own index.
    BoardValues values = board();
    std::sort(values.begin(), values.end());
    for (int i = 0; i < game::kCells; ++i)
        EXPECT_EQ(values[static_cast<std::size_t>(i)], i) << "the deal is not 0 to 15 once each";

    // Positions count from 1, while the indexes of BoardValues count from 0, so position p is
    // entry p - 1.
    for (game::position p = 1; p <= game::kCells; ++p) {
        SCOPED_TRACE(p);
        const tk::Picture* cell = cellAt(p);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->parentWidget(), main_);
        EXPECT_EQ(cell->tag(), p);
        // Cells are 50 pixels square from an origin of (18, 57). Position 16, in column 4 and row
        // 4, starts at (168, 207) and ends 18 pixels short of the right edge and 16 short of the
        // bottom of the 236 by 273 window.
        EXPECT_EQ(cell->geometry(),
                  QRect((game::colOf(p) - 1) * 50 + 18, (game::rowOf(p) - 1) * 50 + 57, 50, 50));
        EXPECT_TRUE(cell->isVisible());
    }
    EXPECT_TRUE(showsBoard());
}

TEST_F(MainWindow, TheFourFacesDifferBesideTheNumber) {
    // Otherwise the face checks below could not tell one face from another.
    const Face faces[] = {Face::Tile, Face::Home, Face::Empty, Face::Pressed};
    for (Face a : faces) {
        for (Face b : faces) {
            if (a == b)
                continue;
            // Both images go to one pixel format first, so that pixel() compares colours alone and
            // not two ways of storing them.
            const QImage ia = holder(a).picture().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage ib = holder(b).picture().toImage().convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(ia.size(), QSize(50, 50)) << faceName(a);
            bool differ = false;
            for (int y = 0; y < 50 && !differ; ++y) {
                // Only the leftmost eight columns count, the part of the face clear of the number.
                // One differing pixel is enough and ends both loops.
                for (int x = 0; x < 8 && !differ; ++x)
                    differ = ia.pixel(x, y) != ib.pixel(x, y);
            }
            EXPECT_TRUE(differ) << faceName(a) << " and " << faceName(b);
        }
    }
}

// One click and the whole state expected after it. The steps form a chain: each starts from the
// board and the counter that the one before it left, so inserting or reordering a step changes
// what all later ones must expect.
struct MoveStep {
    game::position clicked;
    BoardValues after;
    const char* clicks;
};

TEST_F(MainWindow, ClicksMoveTilesIntoTheEmptyCellAndEachCellShowsItsFace) {
    const std::vector<MoveStep> steps = {
        // 11 slides down off its home, then back onto it.
        {11, {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 0, 12, 13, 14, 11, 15}, "1"},
        {15, kMixed, "2"},
        // 15 slides left onto its home.
        {16, {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}, "3"},
        // No empty neighbour, and the empty cell itself: nothing moves or counts.
        {6, {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}, "3"},
        {16, {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}, "3"},
        // Rows do not wrap: 13 (row 4) is not next to 12 (end of row 3).
        {12, {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 0, 13, 14, 15, 12}, "4"},
        {13, {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 0, 13, 14, 15, 12}, "4"},
    };
    // Replaces the random deal, since the steps name fixed positions.
    setBoard(kMixed);
    for (const MoveStep& step : steps) {
        SCOPED_TRACE(testing::Message() << "click on " << step.clicked);
        click(step.clicked);
        EXPECT_EQ(board(), step.after);
        EXPECT_EQ(klik(), QString::fromLatin1(step.clicks));
        EXPECT_TRUE(showsBoard());
    }
    EXPECT_TRUE(game().GameOn());
}

// A mouse gesture on one cell and whether it should move the tile there. The name also becomes
// part of the test's name, so it has to be unique and made of letters, digits or underscores.
struct Gesture {
    const char* name;
    std::function<void(tk::Picture*)> act;
    bool moves;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Gesture.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const Gesture& g, std::ostream* os) {
    *os << g.name;
}

class CellGesture : public MainWindow, public testing::WithParamInterface<Gesture> {};

TEST_P(CellGesture, MovesTheTileOnlyForAClick) {
    setBoard(kMixed);
    tk::Picture* cell = cellAt(16); // tile 15, beside the empty cell 15
    GetParam().act(cell);
    if (GetParam().moves) {
        // Tile 15 went from cell 16 to cell 15, its home, so the two cells swap faces: cell 15 now
        // shows Home and cell 16 the bare Empty face.
        EXPECT_EQ(board(), (BoardValues{1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}));
        EXPECT_EQ(klik(), QStringLiteral("1"));
        EXPECT_TRUE(showsFace(15, Face::Home));
        EXPECT_TRUE(showsBareFace(16, Face::Empty));
    } else {
        // A gesture that is no click must leave no trace: the same board, no count, no running
        // seconds, and the face back to Tile after any press.
        EXPECT_EQ(board(), kMixed);
        EXPECT_EQ(klik(), QStringLiteral("0"));
        EXPECT_FALSE(timer_->enabled());
        EXPECT_TRUE(showsFace(16, Face::Tile));
        EXPECT_TRUE(showsNumber(16, Face::Tile));
    }
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, CellGesture,
    testing::Values(
        Gesture{"Click", [](tk::Picture* c) { QTest::mouseClick(c, Qt::LeftButton); }, true},
        // The platform's order: press, release, double click in place of the second press,
        // release.
        Gesture{"DoubleClick",
                [](tk::Picture* c) {
                    // This click already moves tile 15 away, so the double click and the last
                    // release land on a cell that is now empty. That is why the counter is
                    // expected to stop at 1.
                    QTest::mouseClick(c, Qt::LeftButton);
                    QTest::mouseDClick(c, Qt::LeftButton);
                    QTest::mouseRelease(c, Qt::LeftButton);
                },
                true},
        Gesture{"ReleasedOutside",
                [](tk::Picture* c) {
                    QTest::mousePress(c, Qt::LeftButton);
                    // The point is in the cell's own coordinates: x = -20 is 20 pixels left of its
                    // edge, so the press ends outside the cell and is no click.
                    QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(-20, 25));
                },
                false},
        Gesture{"RightClick", [](tk::Picture* c) { QTest::mouseClick(c, Qt::RightButton); }, false},
        Gesture{"MiddleClick", [](tk::Picture* c) { QTest::mouseClick(c, Qt::MiddleButton); },
                false}),
    [](const testing::TestParamInfo<Gesture>& info) { return std::string(info.param.name); });

TEST_F(MainWindow, TheLeftButtonHoldsATileInThePressedFaceUntilReleased) {
    setBoard(kMixed);
    tk::Picture* cell = cellAt(6); // at home, no empty neighbour
    QTest::mousePress(cell, Qt::LeftButton);
    EXPECT_TRUE(showsFace(6, Face::Pressed));
    EXPECT_TRUE(showsNumber(6, Face::Pressed));
    // The right button neither presses nor changes a held tile; its release repaints the face.
    QTest::mousePress(cell, Qt::RightButton);
    EXPECT_TRUE(showsFace(6, Face::Pressed));
    QTest::mouseRelease(cell, Qt::RightButton);
    EXPECT_TRUE(showsFace(6, Face::Home));
    EXPECT_TRUE(showsNumber(6, Face::Home));
    // x = 75 is beyond the 50 pixel width of the cell, so this release completes no click.
    QTest::mouseRelease(cell, Qt::LeftButton, {}, QPoint(75, 25));
    EXPECT_TRUE(showsFace(6, Face::Home));
    EXPECT_EQ(board(), kMixed);

    // Cell 2 holds tile 3 in kMixed, so its resting face is Tile where cell 6 had Home. Both
    // resting faces are thus covered for the right button.
    tk::Picture* away = cellAt(2);
    QTest::mousePress(away, Qt::RightButton);
    EXPECT_TRUE(showsFace(2, Face::Tile));
    QTest::mouseRelease(away, Qt::RightButton);
    EXPECT_TRUE(showsFace(2, Face::Tile));

    // The empty cell has no pressed look: it stays bare while the button is down, and the
    // completed click on it counts nothing.
    tk::Picture* empty = cellAt(15);
    QTest::mousePress(empty, Qt::LeftButton);
    EXPECT_TRUE(showsBareFace(15, Face::Empty));
    QTest::mouseRelease(empty, Qt::LeftButton);
    EXPECT_TRUE(showsBareFace(15, Face::Empty));
    EXPECT_EQ(klik(), QStringLiteral("0"));
}

TEST_F(MainWindow, AWinStopsTheGameButATileStillPresses) {
    // The script has to exist before the winning click, because that click does not return until
    // the modal windows it opens are closed.
    ModalScript script; // the name dialog and the results window, closed as they show
    setTwoMovesFromSolved();
    click(15);
    EXPECT_TRUE(timer_->enabled());
    click(16);
    // The order matters too: the name is asked for first, then the results are shown.
    EXPECT_EQ(script.seen(), (std::vector<QString>{"TForm3", "TF_Best"}));
    EXPECT_FALSE(game().GameOn());
    EXPECT_FALSE(timer_->enabled());
    EXPECT_EQ(klik(), QStringLiteral("2"));

    // 12 is beside the empty cell but the game is over.
    click(12);
    EXPECT_EQ(board(), (BoardValues{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}));
    EXPECT_EQ(klik(), QStringLiteral("2"));
    EXPECT_EQ(script.seen().size(), 2u) << "a click after the win ranked again";
    // The face still follows the button once the game is over. Tile 12 is in cell 12, so the
    // release brings back Home.
    QTest::mousePress(cellAt(12), Qt::LeftButton);
    EXPECT_TRUE(showsFace(12, Face::Pressed));
    QTest::mouseRelease(cellAt(12), Qt::LeftButton);
    EXPECT_TRUE(showsFace(12, Face::Home));
    EXPECT_FALSE(script.timedOut());
}

// Time is moved by hand through timer_->advance, in milliseconds, so the edges of a period can be
// tested exactly and without waiting.
TEST_F(MainWindow, SecondsCountEverySecondFromOnePeriodAfterTheFirstMove) {
    setBoard(kMixed);
    click(6); // no move
    EXPECT_FALSE(timer_->enabled());
    // More than a whole period, so a timer wrongly started by the click without a move would have
    // counted by now.
    timer_->advance(1200);
    EXPECT_EQ(sk(), QStringLiteral("0")) << "seconds counted before any move";
    click(16);
    ASSERT_EQ(klik(), QStringLiteral("1"));
    EXPECT_TRUE(timer_->enabled());
    // 999 ms is the last moment before the first second is due; the single millisecond after it
    // completes the period.
    timer_->advance(999);
    EXPECT_EQ(sk(), QStringLiteral("0"));
    timer_->advance(1);
    EXPECT_EQ(sk(), QStringLiteral("1"));
    // A later move neither restarts the period nor counts by itself.
    timer_->advance(600);
    click(15);
    EXPECT_EQ(klik(), QStringLiteral("2"));
    // 600 ms before the click and 400 after it make up the second period. Had the move restarted
    // the timer, only 400 ms would have passed and the text would still be 1.
    timer_->advance(400);
    EXPECT_EQ(sk(), QStringLiteral("2"));
    timer_->advance(1000);
    EXPECT_EQ(sk(), QStringLiteral("3"));
}

TEST_F(MainWindow, NewGameStopsTheSecondsResetsTheCountersAndDealsAgain) {
    // The deal is random here, so the helper looks for a tile that can move instead of naming a
    // fixed position.
    click(movableTile());
    timer_->advance(1000);
    ASSERT_EQ(sk(), QStringLiteral("1"));
    const BoardValues before = board();
    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(klik(), QStringLiteral("0"));
    EXPECT_EQ(sk(), QStringLiteral("0"));
    EXPECT_FALSE(timer_->enabled());
    EXPECT_TRUE(game().GameOn());
    BoardValues values = board();
    // This comparison needs the dealt order, so it comes before the sort.
    EXPECT_NE(values, before) << "New Game dealt the same board";
    std::sort(values.begin(), values.end());
    for (int i = 0; i < game::kCells; ++i)
        EXPECT_EQ(values[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(showsBoard());
    // A tick already on its way when the game restarted counts nothing.
    emit timer_->timeout();
    EXPECT_EQ(sk(), QStringLiteral("0"));
}

TEST_F(MainWindow, HideMinimisesAndHoldsTheSecondsUntilTheNextMove) {
    click(movableTile());
    timer_->advance(1000);
    ASSERT_EQ(sk(), QStringLiteral("1"));
    QTest::mouseClick(ui().Hide_B, Qt::LeftButton);
    // Minimising can take effect after the click returns, hence the wait.
    EXPECT_TRUE(waitFor([&] { return main_->isMinimized(); }));
    EXPECT_FALSE(timer_->enabled());
    // Three periods pass with the timer off; none of them may be added now or made up for later.
    timer_->advance(3000);
    EXPECT_EQ(sk(), QStringLiteral("1"));
    main_->showNormal();
    EXPECT_FALSE(timer_->enabled()) << "restoring started the seconds again";
    // The first move shifted the empty cell, so the movable tile is looked up again.
    click(movableTile());
    EXPECT_TRUE(timer_->enabled());
    timer_->advance(1000);
    EXPECT_EQ(sk(), QStringLiteral("2"));
    EXPECT_EQ(klik(), QStringLiteral("2"));
}

TEST_F(MainWindow, CloseSavesAnEmptyTableAsAnEmptyFileAndCloses) {
    // Makes sure that the file found below was written by this close and was not there from the
    // start.
    ASSERT_FALSE(std::filesystem::exists(listFile()));
    QTest::mouseClick(ui().Close_B, Qt::LeftButton);
    ASSERT_TRUE(std::filesystem::exists(listFile()));
    // A table without entries leaves nothing in the file, not even a header.
    EXPECT_EQ(std::filesystem::file_size(listFile()), 0u);
    EXPECT_FALSE(main_->isVisible());
}

class UnwritableList : public WindowsTest {
protected:
    // The folder "missing" does not exist, so the list file cannot be created in it until the test
    // makes the folder.
    void prepare() override { setListFile(dir() / "missing" / "list.dat"); }
};

TEST_F(UnwritableList, AFailedSaveShowsTheErrorAndKeepsTheWindowOpen) {
    QString text, caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The step runs while the box holds up the click below. It copies text, caption and icon out
    // first, since they can be read only while the box is there, and Return then closes it.
    ModalScript script({[&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            text = box->text();
            caption = box->windowTitle();
            icon = box->icon();
        }
        QTest::keyClick(modal, Qt::Key_Return);
    }});
    QTest::mouseClick(ui().Close_B, Qt::LeftButton);
    EXPECT_EQ(script.seen(), std::vector<QString>{"QMessageBox"});
    EXPECT_EQ(text, QStringLiteral("Invalid filename."));
    EXPECT_EQ(caption, QStringLiteral("Tamlo 2.4"));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(main_->isVisible());
    EXPECT_FALSE(script.timedOut());

    // Pressed again once the folder exists, it saves and closes.
    std::filesystem::create_directory(listFile().parent_path());
    QTest::mouseClick(ui().Close_B, Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::exists(listFile()));
    EXPECT_FALSE(main_->isVisible());
    // Still the one box from the first try: the second close reported nothing.
    EXPECT_EQ(script.seen().size(), 1u);
}

// Loading fails after taking one whole entry, Ann's.
struct LoadFailure {
    const char* name;
    bool fileError; // a short record in the file, else something else thrown by the loader
    // The text expected in the box, which is not always the thrown one: "Out of memory" is thrown
    // and "Out of memory." shown.
    const char* message;
};

void PrintTo(const LoadFailure& f, std::ostream* os) {
    *os << f.name;
}

class FailedLoad : public WindowsTest, public testing::WithParamInterface<LoadFailure> {
protected:
    // The failure and the script are both set up here, ahead of the test body, because the box
    // already appears at start and would otherwise have nobody to close it.
    void prepare() override {
        if (GetParam().fileError) {
            // One whole record and a single stray byte: Ann's entry reads in full, then the next
            // record ends too soon.
            writeListFile(records({{"Ann", 5, 7}}) + QByteArray(1, 'x'));
        } else {
            // Fills the table before it throws, so Ann's entry is there when the error arrives, as
            // in the file case.
            loader_ = [](game::BestTable& table, const std::filesystem::path&) {
                table.BestList[0] = game::TBestRec{"Ann", 5, 7};
                table.BestCount = 1;
                throw std::length_error("Out of memory");
            };
        }
        script_ = std::make_unique<ModalScript>(std::vector<ModalScript::Step>{[&](QWidget* m) {
            if (auto* box = qobject_cast<QMessageBox*>(m))
                text_ = box->text();
            QTest::keyClick(m, Qt::Key_Return);
        }});
    }
    std::unique_ptr<ModalScript> script_;
    QString text_;
};

TEST_P(FailedLoad, ReportsItAtStartAndStaysPlayableWithWhatWasRead) {
    EXPECT_EQ(script_->seen(), std::vector<QString>{"QMessageBox"});
    EXPECT_EQ(text_, QString::fromLatin1(GetParam().message));
    // One element means that the seed was taken once; its value, 1, matches the single entry that
    // had been loaded by then.
    EXPECT_EQ(seedsTaken_, std::vector<int>{1});
    EXPECT_TRUE(main_->isVisible());
    EXPECT_EQ(klik(), QStringLiteral("0"));
    EXPECT_EQ(sk(), QStringLiteral("0"));
    // A null cell stops the test here, before painting and clicking would use it.
    for (game::position p = 1; p <= game::kCells; ++p)
        ASSERT_NE(cellAt(p), nullptr) << p;
    main_->grab(); // paints every cell
    click(movableTile());
    EXPECT_EQ(klik(), QStringLiteral("1"));

    QString name, clicks, time, next;
    ModalScript results({[&](QWidget* m) {
        // cell takes the column first, then the row. Row 1 holds the first entry, with name,
        // clicks and time in columns 0 to 2, and row 2 must be blank because only Ann was read.
        name = WindowProbe::ui(*best_).list->cell(0, 1);
        clicks = WindowProbe::ui(*best_).list->cell(1, 1);
        time = WindowProbe::ui(*best_).list->cell(2, 1);
        next = WindowProbe::ui(*best_).list->cell(0, 2);
        QTest::keyClick(keyTarget(m), Qt::Key_Return);
    }});
    QTest::mouseClick(ui().SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(results.seen(), std::vector<QString>{"TF_Best"});
    EXPECT_EQ(name, QStringLiteral("Ann"));
    EXPECT_EQ(clicks, QStringLiteral("5"));
    EXPECT_EQ(time, QStringLiteral("7"));
    EXPECT_EQ(next, QString());
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, FailedLoad,
    testing::Values(LoadFailure{"ShortRecord", true, "Read beyond end of file."},
                    LoadFailure{"OtherError", false, "Out of memory."}),
    [](const testing::TestParamInfo<LoadFailure>& info) { return std::string(info.param.name); });

class StoredList : public WindowsTest {
protected:
    // Two entries, so that a seed taken after loading records 2, which a table still empty could
    // not give.
    void prepare() override { writeListFile(records({{"Ann", 5, 7}, {"Bob", 6, 1}})); }
};

TEST_F(StoredList, TheSeedIsTakenOnceAfterTheTableLoadsAndNewGameDrawsOnFromIt) {
    EXPECT_EQ(seedsTaken_, std::vector<int>{2}) << "taken before the table was loaded, or twice";
    // A second generator with the same seed, dealing to a board of its own, predicts what the
    // window must show.
    game::Random reference(kSeed);
    game::Board expected;
    expected.deal(reference);
    EXPECT_EQ(board(), game::testing::valuesOf(expected));
    EXPECT_TRUE(showsBoard());

    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);
    // The reference goes on with the same generator and board. The window matches only if its New
    // Game also draws on from where the first deal stopped.
    expected.deal(reference);
    EXPECT_EQ(board(), game::testing::valuesOf(expected));
    EXPECT_EQ(seedsTaken_.size(), 1u) << "New Game seeded again";
}

struct StripPress {
    // The drag cases 148 and 149 sit on either side of the strip's end, one pixel apart.
    QPoint at; // in the main window
    bool drags;
};

void PrintTo(const StripPress& s, std::ostream* os) {
    *os << "press at (" << s.at.x() << ", " << s.at.y() << ")";
}

class MainStrip : public MainWindow, public testing::WithParamInterface<StripPress> {};

TEST_P(MainStrip, DragsTheWindowOnlyFromInsideTheStrip) {
    const QPoint before = main_->pos();
    const QPoint delta(30, 20);
    dragOn(main_, GetParam().at, delta);
    if (GetParam().drags) {
        // The window system may apply the move late, so the position is polled for up to two
        // seconds.
        EXPECT_TRUE(waitFor([&] { return main_->pos() == before + delta; }, 2000))
            << "at " << main_->pos().x() << ", " << main_->pos().y();
    } else {
        // Handles what is still queued, so that a wrongly started move would show before the
        // position is compared.
        processPending();
        EXPECT_EQ(main_->pos(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, MainStrip,
    // The strip's own edges are the toolkit's (CaptionStrip); here, where the main window's ends.
    testing::Values(StripPress{{40, 10}, true}, // on the title label
                    StripPress{{148, 12}, true},
                    StripPress{{149, 12}, false}, // the first button's first column
                    StripPress{{100, 150}, false}));

TEST_F(MainWindow, AStripButtonPressesAndClicksInsteadOfDragging) {
    tk::FlatButton* button = ui().SpeedButton3;
    const QPoint before = main_->pos();
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_TRUE(button->isDown());
    // Moves by the same (30, 20) as the strip drags, which would shift the window if the button
    // let the press through.
    QTest::mouseMove(button, button->rect().center() + QPoint(30, 20));
    processPending();
    EXPECT_EQ(main_->pos(), before);
    // The release is off the button, so it is no click and opens no window; that is why the script
    // is needed only further down.
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center() + QPoint(30, 20));
    EXPECT_FALSE(button->isDown());

    ModalScript script({[](QWidget* m) { QTest::keyClick(keyTarget(m), Qt::Key_Return); }});
    // After the abandoned press the button still works: a plain click opens the results window,
    // which the script closes.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(script.seen(), std::vector<QString>{"TF_Best"});
    EXPECT_EQ(main_->pos(), before);
}

} // namespace
