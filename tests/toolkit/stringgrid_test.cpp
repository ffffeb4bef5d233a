/*
 * Tests the toolkit's string grid inside a real window: text measuring, cell storage, key routing,
 * mouse presses and keyboard moves. The fixture gives each test a fresh window holding a grid of 3
 * columns and 5 rows. Grid coordinates are column first, then row, with row 0 as the header, so
 * the body is rows 1 to 4. Tests that send input show the window first, and those that send keys
 * also focus the grid. The parameterised suite replays a list of keys and compares the cell it
 * ends on.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QKeyEvent>
#include <QTest>
#include <utility>
#include <vector>

#include "toolkit/fonts.h"
#include "toolkit/stringgrid.h"
#include "toolkit/window.h"

namespace {

class StringGridTest : public testing::Test {
protected:
    void SetUp() override {
        window.resize(300, 200);
        // The window is the grid's Qt parent and deletes it, so the fixture must not.
        grid = new tk::StringGrid(&window);
        grid->setGeometry(10, 10, 260, 150);
        grid->setColCount(3);
        grid->setRowCount(5);
    }
    tk::Window window;
    tk::StringGrid* grid = nullptr;
};

TEST_F(StringGridTest, MeasuresInTheDefaultFaceUntilItFirstPaints) {
    const QString text = QStringLiteral("Wide Words 15");
    const QFont own = tk::pixelFont(QStringLiteral("DejaVu Sans Mono"), 30, true);
    grid->setFont(own);
    const QFont defaultFace = tk::pixelFont(QStringLiteral("MS Sans Serif"), 11);
    // If both fonts measured alike, the checks below would pass whichever one the grid used.
    ASSERT_NE(tk::surfaceTextWidth(defaultFace, text), tk::surfaceTextWidth(own, text));
    ASSERT_NE(tk::surfaceLineHeight(defaultFace), tk::surfaceLineHeight(own));

    EXPECT_EQ(grid->canvasTextWidth(text), tk::surfaceTextWidth(defaultFace, text));
    EXPECT_EQ(grid->canvasTextHeight(text), tk::surfaceLineHeight(defaultFace));
    window.show();
    // Showing only schedules a paint; grabbing renders the grid at once, so its own font counts
    // from here.
    grid->grab();
    EXPECT_EQ(grid->canvasTextWidth(text), tk::surfaceTextWidth(own, text));
    EXPECT_EQ(grid->canvasTextHeight(text), tk::surfaceLineHeight(own));
}

TEST_F(StringGridTest, CellsKeepTheirTextsAcrossResizes) {
    grid->setCell(0, 0, "Name");
    // This is the last cell of the 3 by 5 grid, so a store that kept cells by a flat index would
    // lose its place when the column count changes.
    grid->setCell(2, 4, "<b>99</b>");
    grid->setRowCount(7);
    grid->setColCount(4);
    EXPECT_EQ(grid->cell(0, 0), "Name");
    EXPECT_EQ(grid->cell(2, 4), "<b>99</b>");
    EXPECT_EQ(grid->cell(3, 6), "");
    grid->setRowCount(3);
    EXPECT_EQ(grid->cell(0, 0), "Name");
    EXPECT_EQ(grid->rowCount(), 3);
}

// Keys that are not the grid's own reach its window, as the results window's Enter must.
TEST_F(StringGridTest, EnterAndLettersGoUpToTheWindow) {
    struct Keys : QObject {
        std::vector<int> seen;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress)
                seen.push_back(static_cast<QKeyEvent*>(event)->key());
            // False lets the event go on to the window, so the filter only listens.
            return false;
        }
    } keys;
    window.installEventFilter(&keys);
    window.show();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, 'k');
    // Down is missing because the grid uses it itself.
    EXPECT_EQ(keys.seen, (std::vector<int>{Qt::Key_Return, Qt::Key_K}));
}

// A press makes the cell under it current, but not in the header row; a drag takes it nowhere.
TEST_F(StringGridTest, APressMakesItsCellCurrent) {
    window.show();
    const auto centre = [&](int col, int row) {
        // The model has no header row, so grid row 3 is model row 2.
        return grid->visualRect(grid->model()->index(row - 1, col)).center();
    };
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(1, 3));
    EXPECT_EQ(std::pair(grid->currentCol(), grid->currentRow()), std::pair(1, 3));

    // The current cell is (1, 3) here, so ending on (0, 2) shows that the press moved it and the
    // drag to (2, 4) did not.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, centre(0, 2));
    QTest::mouseMove(grid->viewport(), centre(2, 4));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, centre(2, 4));
    EXPECT_EQ(std::pair(grid->currentCol(), grid->currentRow()), std::pair(0, 2));

    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(std::pair(grid->currentCol(), grid->currentRow()), std::pair(0, 2));
}

struct Move {
    const char* name;
    std::vector<Qt::Key> keys;
    int col;
    int row;
    // Makes a failure print the case's name instead of its raw bytes.
    friend void PrintTo(const Move& c, std::ostream* os) { *os << c.name; }
};

class StringGridKeys : public StringGridTest, public testing::WithParamInterface<Move> {};

// The header row is fixed: the current cell never goes there.
TEST_P(StringGridKeys, MoveTheCurrentCellWithinTheBody) {
    // Every column gets the word, so a search for the typed A would jump to row 3 from any of
    // them.
    for (int col = 0; col < 3; ++col)
        grid->setCell(col, 3, QStringLiteral("apple"));
    window.show();
    grid->setFocus();
    for (Qt::Key k : GetParam().keys)
        QTest::keyClick(grid, k);
    EXPECT_EQ(grid->currentCol(), GetParam().col);
    EXPECT_EQ(grid->currentRow(), GetParam().row);
}

// Each case starts at column 0, row 1. Five Downs reach row 4 after three and stay there; End then
// Left goes to column 2, then 1. The names become test name suffixes, so they must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Keys, StringGridKeys,
    testing::Values(
        Move{"UpStaysBelowTheHeader", {Qt::Key_Up}, 0, 1},
        Move{"DownToTheLastRow",
             {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down},
             0,
             4},
        Move{"EndThenLeft", {Qt::Key_End, Qt::Key_Left}, 1, 1},
        Move{"RightPastTheEnd", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}, 2, 1},
        Move{"Home", {Qt::Key_End, Qt::Key_Down, Qt::Key_Home}, 0, 2},
        // Tab leaves the grid to the window; it does not go from cell to cell.
        Move{"TabIsNotACellMove", {Qt::Key_Down, Qt::Key_Tab}, 0, 2},
        // No paging, and no search by the letters typed: a cell below reads "apple".
        Move{"PagesAndLettersMoveNothing", {Qt::Key_Right, Qt::Key_A, Qt::Key_PageDown}, 1, 1}),
    [](const testing::TestParamInfo<Move>& info) { return info.param.name; });

} // namespace
