// Playing with the arrow keys on the main window: each key is a click on the tile it slides.

#include <QTest>
#include <QWindow>

#include "modalscript.h"
#include "windowstest.h"

namespace {

using Keyboard = WindowsTest;

// 2 and 3 swapped keep it from being solved; 15 is empty, with 11 above it and 14, 16 beside it.
const BoardValues kMixed = {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15};

// Through the window system, as a keyboard would deliver it: no cell takes the focus.
void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    BoardValues after;
    const char* clicks;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class ArrowKey : public Keyboard, public testing::WithParamInterface<KeyCase> {};

TEST_P(ArrowKey, SlidesTheTileOppositeTheArrowIntoTheEmptyCellAsAClick) {
    setBoard(kMixed);
    press(main_, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(board(), GetParam().after);
    EXPECT_EQ(klik(), QString::fromLatin1(GetParam().clicks));
    const bool moved = board() != kMixed;
    EXPECT_EQ(timer_->enabled(), moved) << "only a move starts the seconds";
    for (game::position p = 1; p <= game::kCells; ++p) {
        const int v = GetParam().after[static_cast<std::size_t>(p - 1)];
        if (v == 0) {
            EXPECT_TRUE(showsBareFace(p, Face::Empty));
        } else {
            EXPECT_TRUE(showsFace(p, faceFor(p, v)));
            EXPECT_TRUE(showsNumber(p, faceFor(p, v)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, ArrowKey,
                         testing::Values(
                             // Tile 15 from the right onto its home.
                             KeyCase{"Left",
                                     Qt::Key_Left,
                                     Qt::NoModifier,
                                     {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0},
                                     "1"},
                             KeyCase{"Right",
                                     Qt::Key_Right,
                                     Qt::NoModifier,
                                     {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 14, 15},
                                     "1"},
                             KeyCase{"Down",
                                     Qt::Key_Down,
                                     Qt::NoModifier,
                                     {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 0, 12, 13, 14, 11, 15},
                                     "1"},
                             KeyCase{"KeypadLeft",
                                     Qt::Key_Left,
                                     Qt::KeypadModifier,
                                     {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0},
                                     "1"},
                             // The empty cell is in the bottom row: nothing below it can slide up.
                             KeyCase{"UpAtTheEdge", Qt::Key_Up, Qt::NoModifier, kMixed, "0"},
                             KeyCase{"ControlLeft", Qt::Key_Left, Qt::ControlModifier, kMixed, "0"},
                             KeyCase{"Space", Qt::Key_Space, Qt::NoModifier, kMixed, "0"},
                             KeyCase{"Enter", Qt::Key_Return, Qt::NoModifier, kMixed, "0"}),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                             return info.param.name;
                         });

TEST_F(Keyboard, TwoKeysWinTheGameAndRankItAndThenKeysDoNothing) {
    ModalScript script; // the name dialog and the results window, closed as they show
    setTwoMovesFromSolved();
    press(main_, Qt::Key_Left);
    press(main_, Qt::Key_Left);
    EXPECT_EQ(script.seen(), (std::vector<QString>{"TForm3", "TF_Best"}));
    EXPECT_FALSE(script.timedOut());
    EXPECT_FALSE(game().GameOn());
    EXPECT_FALSE(timer_->enabled());
    EXPECT_EQ(klik(), QStringLiteral("2"));

    // Tile 12 is above the empty cell, but the game is over.
    press(main_, Qt::Key_Down);
    EXPECT_EQ(board(), (BoardValues{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}));
    EXPECT_EQ(klik(), QStringLiteral("2"));
    EXPECT_EQ(script.seen().size(), 2u) << "a key after the win ranked again";
}

} // namespace
