// Playing with the arrow keys on the main window: each key is a click on the tile it slides.

#include <QAccessible>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

#include "modalscript.h"
#include "toolkit/stringgrid.h"
#include "toolkit/window.h"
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

QString descriptionOf(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description);
}

QString nameOf(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
}

// The board is one stop, entered at its first tile; then the band left to right, then the strip.
TEST_F(Keyboard, TabGoesRoundTheStopsInOrderAndShiftTabBack) {
    const Ui::Tmain& u = ui();
    QWidget* entry = cellAt(board()[0] != 0 ? 1 : 2);
    EXPECT_EQ(main_->focusWidget(), entry) << "the window opens at the board";
    std::vector<QWidget*> seen;
    for (int i = 0; i < 8; ++i) {
        press(main_, Qt::Key_Tab);
        seen.push_back(main_->focusWidget());
    }
    const std::vector<QWidget*> order = {u.klik,         u.SpeedButton1, u.sk,      u.SpeedButton3,
                                         u.SpeedButton2, u.Hide_B,       u.Close_B, entry};
    EXPECT_EQ(seen, order);
    press(main_, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(main_->focusWidget(), u.Close_B);
}

// A move from the keys takes the focus to the moved tile, and Tab comes back to it there.
TEST_F(Keyboard, TheFocusFollowsTheTileAnArrowMovesFromAnywhereAndSpacePressesACell) {
    setBoard(kMixed);
    ui().SpeedButton1->setFocus();
    press(main_, Qt::Key_Left);
    ASSERT_EQ(board(), (BoardValues{1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}));
    EXPECT_EQ(main_->focusWidget(), cellAt(15)) << "tile 15 went home to cell 15";
    EXPECT_EQ(descriptionOf(cellAt(15)), QStringLiteral("row 4, column 3"));
    // Space on the focused tile moves it back, as a click would.
    press(main_, Qt::Key_Space);
    EXPECT_EQ(board(), kMixed);
    EXPECT_EQ(main_->focusWidget(), cellAt(16));
    EXPECT_EQ(klik(), QStringLiteral("2"));
    // A click moves the tile but leaves the focus where it was when the board did not have it;
    // the board is entered at the tile that moved.
    ui().Close_B->setFocus();
    click(16);
    EXPECT_EQ(main_->focusWidget(), ui().Close_B);
    press(main_, Qt::Key_Tab);
    EXPECT_EQ(main_->focusWidget(), cellAt(15));
}

struct PressCase {
    const char* name;
    Qt::Key key;
};

class PressKey : public Keyboard, public testing::WithParamInterface<PressCase> {};

TEST_P(PressKey, PressesNewGameWhichDealsAndTakesThePlayerToTheBoard) {
    setBoard(kMixed);
    click(16);
    ui().SpeedButton1->setFocus();
    press(main_, GetParam().key);
    EXPECT_EQ(klik(), QStringLiteral("0"));
    EXPECT_NE(board(), (BoardValues{1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}));
    const game::position entry = board()[0] != 0 ? 1 : 2;
    EXPECT_EQ(main_->focusWidget(), cellAt(entry));
    const BoardValues dealt = board();
    const auto empty = std::find(dealt.begin(), dealt.end(), 0) - dealt.begin();
    const QString hole = QStringLiteral("row %1, column %2").arg(empty / 4 + 1).arg(empty % 4 + 1);
    const std::int32_t first = dealt[static_cast<std::size_t>(entry - 1)];
    EXPECT_TRUE(nameOf(cellAt(entry)).endsWith(", new board, the empty cell at " + hole))
        << nameOf(cellAt(entry)).toStdString();
    EXPECT_TRUE(nameOf(cellAt(entry)).startsWith(QString::number(first)));
    EXPECT_EQ(descriptionOf(cellAt(entry)), QStringLiteral("row 1, column %1").arg(entry));
}

INSTANTIATE_TEST_SUITE_P(Keys, PressKey,
                         testing::Values(PressCase{"Space", Qt::Key_Space},
                                         PressCase{"Return", Qt::Key_Return},
                                         PressCase{"Enter", Qt::Key_Enter}),
                         [](const testing::TestParamInfo<PressCase>& info) {
                             return info.param.name;
                         });

// The mouse player sees no focus: a click gives a strip button none, and the focus shows only
// once the keys move it, until the next press of the mouse.
TEST_F(Keyboard, TheFocusShowsOnlyOnceTheKeysMoveIt) {
    tk::Picture* entry = cellAt(board()[0] != 0 ? 1 : 2);
    QTest::mouseClick(main_->windowHandle(), Qt::LeftButton, {}, QPoint(60, 100));
    EXPECT_FALSE(tk::showsFocus(*entry));
    QTest::mouseClick(main_->windowHandle(), Qt::LeftButton, {}, ui().Hide_B->geometry().center());
    EXPECT_EQ(main_->focusWidget(), entry) << "a click took the focus";
    press(main_, Qt::Key_Tab);
    EXPECT_TRUE(tk::showsFocus(*ui().klik));
    QTest::mousePress(main_->windowHandle(), Qt::LeftButton, {}, QPoint(60, 100));
    QTest::mouseRelease(main_->windowHandle(), Qt::LeftButton, {}, QPoint(60, 100));
    EXPECT_FALSE(tk::showsFocus(*ui().klik));
}

// The share of the pixels in the top line of the cell, as the window painted it, that are the
// mark's: a third where it is dotted all along.
double markDots(const QImage& shown, const tk::StringGrid& grid, int col, int row) {
    const QRect cell = grid.visualRect(grid.model()->index(row - 1, col));
    const QPoint topLeft = grid.viewport()->mapTo(grid.window(), cell.topLeft());
    const QRgb mark = grid.palette().color(QPalette::Text).rgb();
    int dots = 0;
    const int width = cell.width() - 1;
    for (int x = topLeft.x(); x < topLeft.x() + width; ++x)
        dots += shown.pixel(x, topLeft.y()) == mark ? 1 : 0;
    return double(dots) / width;
}

// Opened from the keys, the results show their current cell at once, before any key, also where
// the window paints before it has the keyboard (X11): what the window painted, not a fresh
// drawing of the grid.
TEST_F(Keyboard, TheResultsOpenedFromTheKeysShowTheCurrentCellAtOnce) {
    double dots = -1;
    ModalScript script({[&](QWidget* m) {
        auto* grid = m->findChild<tk::StringGrid*>();
        if (QTest::qWaitForWindowActive(m) && QTest::qWaitFor([&] { return grid->hasFocus(); })) {
            grid->clearFocus();
            processPending();
            grid->setFocus(Qt::ActiveWindowFocusReason);
            processPending();
            dots = markDots(m->screen()->grabWindow(m->winId()).toImage(), *grid, 0, 1);
        }
        ModalScript::close(m);
    }});
    for (int i = 0; i < 4; ++i)
        press(main_, Qt::Key_Tab);
    ASSERT_EQ(main_->focusWidget(), ui().SpeedButton3);
    press(main_, Qt::Key_Space);
    EXPECT_EQ(script.seen(), std::vector<QString>{"TF_Best"});
    EXPECT_GT(dots, 0.3) << "the first row's name cell shows no dotted mark";
}

// Opened with the mouse, the results show no mark; an arrow that moves the current cell shows it.
TEST_F(Keyboard, TheResultsOpenedWithTheMouseShowTheCellOnceAnArrowMovesIt) {
    double before = -1;
    double after = -1;
    ModalScript script({[&](QWidget* m) {
        auto* grid = m->findChild<tk::StringGrid*>();
        if (QTest::qWaitForWindowActive(m) && QTest::qWaitFor([&] { return grid->hasFocus(); })) {
            processPending();
            before = markDots(m->screen()->grabWindow(m->winId()).toImage(), *grid, 1, 1);
            press(grid, Qt::Key_Right);
            processPending();
            after = markDots(m->screen()->grabWindow(m->winId()).toImage(), *grid, 1, 1);
        }
        ModalScript::close(m);
    }});
    QTest::mouseClick(main_->windowHandle(), Qt::LeftButton, {},
                      ui().SpeedButton3->geometry().center());
    EXPECT_EQ(script.seen(), std::vector<QString>{"TF_Best"});
    EXPECT_EQ(before, 0) << "a mark for the mouse player";
    EXPECT_GT(after, 0.3) << "the arrow left the current cell unmarked";
}

// The current cell's mark at the window's scale: for each side, how many device rows (columns)
// inside the cell are dotted along it, a third or more of their pixels the mark's.
struct MarkSides {
    int top = 0, bottom = 0, left = 0, right = 0;
};

MarkSides markSides(const QImage& shown, const tk::StringGrid& grid, int col, int row) {
    const double dpr = shown.devicePixelRatio();
    const QRect cell = grid.visualRect(grid.model()->index(row - 1, col));
    const QPoint topLeft = grid.viewport()->mapTo(grid.window(), cell.topLeft());
    // The cell's own device pixels, the line that follows it left out.
    const int x0 = int(std::ceil(topLeft.x() * dpr)), y0 = int(std::ceil(topLeft.y() * dpr));
    const int x1 = int((topLeft.x() + cell.width() - tk::StringGrid::kLineWidth) * dpr);
    const int y1 = int((topLeft.y() + cell.height() - tk::StringGrid::kLineWidth) * dpr);
    const QRgb mark = grid.palette().color(QPalette::Text).rgb();
    auto dotted = [&](int fromX, int fromY, int dx, int dy, int count) {
        int n = 0;
        for (int i = 0; i < count; ++i)
            n += shown.pixel(fromX + i * dx, fromY + i * dy) == mark ? 1 : 0;
        return 3 * n >= count;
    };
    // Only the outer rows and columns can hold a side: the text lies within.
    const int reach = int(std::ceil(dpr)) + 1;
    MarkSides sides;
    for (int i = 0; i < reach; ++i) {
        sides.top += dotted(x0, y0 + i, 1, 0, x1 - x0);
        sides.bottom += dotted(x0, y1 - 1 - i, 1, 0, x1 - x0);
        sides.left += dotted(x0 + i, y0, 0, 1, y1 - y0);
        sides.right += dotted(x1 - 1 - i, y0, 0, 1, y1 - y0);
    }
    return sides;
}

// At every scale the mark shows all four sides inside the cell (a top line centred on the cell's
// edge fell half or wholly on the header's rows), as thick as each other at whole scales.
using ResultsMark = Keyboard;
TEST_F(ResultsMark, ShowsFourSidesInsideTheCell) {
    MarkSides sides;
    double dpr = 0;
    ModalScript script({[&](QWidget* m) {
        auto* grid = m->findChild<tk::StringGrid*>();
        if (QTest::qWaitForWindowActive(m) && QTest::qWaitFor([&] { return grid->hasFocus(); })) {
            processPending();
            const QImage shown = m->grab().toImage();
            dpr = shown.devicePixelRatio();
            sides = markSides(shown, *grid, 0, 1);
        }
        ModalScript::close(m);
    }});
    for (int i = 0; i < 4; ++i)
        press(main_, Qt::Key_Tab);
    press(main_, Qt::Key_Space);
    ASSERT_EQ(script.seen(), std::vector<QString>{"TF_Best"});
    const std::string shown = "top " + std::to_string(sides.top) + ", bottom " +
                              std::to_string(sides.bottom) + ", left " +
                              std::to_string(sides.left) + ", right " +
                              std::to_string(sides.right) + " at " + std::to_string(dpr);
    EXPECT_GT(sides.top, 0) << shown;
    EXPECT_GT(sides.bottom, 0) << shown;
    EXPECT_GT(sides.left, 0) << shown;
    EXPECT_GT(sides.right, 0) << shown;
    if (dpr == std::floor(dpr)) {
        EXPECT_EQ(sides.top, sides.bottom) << shown;
        EXPECT_EQ(sides.left, sides.right) << shown;
    }
}

// The rows and the first column that hold the counter's red digits, in device pixels.
std::string digitsIn(QWidget* counter) {
    const QImage shown = counter->grab().toImage();
    QRect found;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (c.red() >= 128 && c.green() < 64 && c.blue() < 64)
                found |= QRect(x, y, 1, 1);
        }
    }
    // The right end is left out: the focus look may lie beside the digit's last column.
    if (found.isNull())
        return "none";
    return "rows " + std::to_string(found.top()) + "-" + std::to_string(found.bottom()) +
           " from column " + std::to_string(found.left());
}

using CounterDigits = WindowsTest;

// At every scale (run at 1.25, 1.5, 1.75 and 2 too): the keys reaching a counter move nothing
// of its digits, and neither does the focus leaving it.
TEST_F(CounterDigits, StayWhereTheyAreWhenTheKeysReachTheCounters) {
    setBoard(kMixed);
    press(main_, Qt::Key_Left);
    ASSERT_EQ(klik(), QStringLiteral("1"));
    for (QWidget* counter : {static_cast<QWidget*>(ui().klik), static_cast<QWidget*>(ui().sk)}) {
        const std::string name = counter->objectName().toStdString();
        const std::string before = digitsIn(counter);
        ASSERT_NE(before, "none") << name;
        for (int i = 0; i < 9 && main_->focusWidget() != counter; ++i)
            press(main_, Qt::Key_Tab);
        ASSERT_TRUE(tk::showsFocus(*counter)) << name;
        EXPECT_EQ(digitsIn(counter), before) << name << " with the focus";
        press(main_, Qt::Key_Tab);
        EXPECT_EQ(digitsIn(counter), before) << name << " after the focus";
        std::cout << name << " at scale " << main_->devicePixelRatioF() << ": " << before << "\n";
    }
}

// WCAG's relative luminance and the contrast of two colours.
double luminance(QRgb c) {
    const auto channel = [](int v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct RingCase {
    const char* name;
    QWidget* widget;
    int inset; // from the control's edge to the ring's outer side, < 0 outside
    bool halo;
    tk::RingGrowth growth = tk::RingGrowth::Outwards;
    // A cell off the board's Tab stop takes the focus as Tab gives it.
    bool byTab = true;
};

// The device pixels that a window's logical rectangle covers: each edge at the nearest pixel
// boundary, as the raster engine fills.
QRect devicePixelsOf(const QRect& r, qreal s) {
    return QRect(QPoint(qRound(r.left() * s), qRound(r.top() * s)),
                 QPoint(qRound((r.right() + 1) * s) - 1, qRound((r.bottom() + 1) * s) - 1));
}

// Tabs to the control in its window, grabs it focused, takes the look away with a press at
// `idle`, where a press does nothing, and compares.
void expectRing(QWidget* window, const RingCase& c, QPoint idle) {
    SCOPED_TRACE(c.name);
    const qreal s = window->devicePixelRatioF();
    // Two pixels at scale 1, grown with the scale and rounded up.
    const int w = int(std::ceil(2 * s - 1e-9));
    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    if (c.byTab) {
        // Reached by Tab, even where the focus lies already.
        for (int i = 0; i < 30 && (i == 0 || window->focusWidget() != c.widget); ++i)
            press(window, Qt::Key_Tab);
    } else {
        c.widget->setFocus(Qt::TabFocusReason);
    }
    ASSERT_EQ(window->focusWidget(), c.widget);
    processPending();
    const QImage focused = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, idle);
    processPending();
    ASSERT_EQ(window->focusWidget(), c.widget);
    const QImage rest = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect logical(c.widget->mapTo(window, QPoint(0, 0)), c.widget->size());
    // Its outer edge on a pixel boundary, or its inner one, from where it grows.
    QRect outer, inner;
    if (c.growth == tk::RingGrowth::Inwards) {
        outer = devicePixelsOf(logical.adjusted(c.inset, c.inset, -c.inset, -c.inset), s);
        inner = outer.adjusted(w, w, -w, -w);
    } else {
        const int in = c.inset + 2;
        inner = devicePixelsOf(logical.adjusted(in, in, -in, -in), s);
        outer = inner.adjusted(-w, -w, w, w);
    }
    const QRect halo = c.halo ? outer.adjusted(-w, -w, w, w) : outer;
    // The band between two rectangles, its corner squares left out.
    const auto onBand = [](const QRect& out, const QRect& in, const QPoint& p) {
        const bool inX = p.x() >= in.left() && p.x() <= in.right();
        const bool inY = p.y() >= in.top() && p.y() <= in.bottom();
        return out.contains(p) && !in.contains(p) && (inX || inY);
    };
    // Of each ring pixel against the same pixel unfocused, and of the ring against the ground
    // just inside it and (the band's, where there is one) just outside.
    double change = 100;
    double beside = 100;
    for (int y = 0; y < rest.height(); ++y) {
        for (int x = 0; x < rest.width(); ++x) {
            const QPoint p(x, y);
            const QRgb now = focused.pixel(p);
            if (onBand(outer, inner, p)) {
                ASSERT_EQ(now, black) << "ring pixel " << x << "," << y;
                double seen = contrast(now, rest.pixel(p));
                // Outwards, from the ring's side this pixel is on.
                const QPoint out(x < inner.left()    ? -1
                                 : x > inner.right() ? 1
                                                     : 0,
                                 y < inner.top()      ? -1
                                 : y > inner.bottom() ? 1
                                                      : 0);
                // The white band beyond it, where nothing stacked above hides it.
                bool paired = false;
                for (QPoint q = p + out; c.halo && halo.contains(q); q += out) {
                    if (!outer.contains(q) && focused.pixel(q) == white) {
                        paired = true;
                        seen = std::max(seen, contrast(white, rest.pixel(q)));
                    }
                }
                change = std::min(change, seen);
                // Where the ring meets the ground, once along its length: inside it, and past it
                // or past its band.
                const QPoint inside = p - out;
                if (inner.contains(inside)) {
                    const QPoint past = p + out * (paired ? 2 * w : w);
                    const double outward =
                        focused.rect().contains(past)
                            ? contrast(paired ? white : black, focused.pixel(past))
                            : 0;
                    beside =
                        std::min(beside, std::max(contrast(black, focused.pixel(inside)), outward));
                }
            } else if (onBand(halo, outer, p) && now != rest.pixel(p)) {
                ASSERT_EQ(now, white) << "band pixel " << x << "," << y;
            } else {
                ASSERT_EQ(now, rest.pixel(p)) << "pixel " << x << "," << y;
            }
        }
    }
    EXPECT_GE(change, 3.0) << "against what the mouse player sees there";
    EXPECT_GE(beside, 3.0) << "against what lies next to it";
    std::cout << c.name << " at scale " << s << ": " << w << " device px, contrast " << change
              << " against the same pixels unfocused, " << beside << " against their neighbours\n";
}

using FocusRing = WindowsTest;

// At every scale, in every window: the control that the keys reach shows a solid black ring two
// pixels deep at scale 1, as many more as the scale, rounded up; 3 : 1 against what the mouse
// player sees there (or its white band beyond is, where the ground is dark), and nothing else of
// the window changes: the control's face and picture stay.
TEST_F(FocusRing, IsTwoPixelsPerScaleAndStandsOutWithoutCoveringTheControl) {
    setBoard(kMixed);
    // Every face a tile shows; the pressed one as a press leaves it.
    cellAt(3)->setPicture(holder(Face::Pressed).picture());
    // A press on the band does nothing.
    const QPoint band(4, 40);
    for (const RingCase& c :
         {RingCase{"tile at home", cellAt(1), 5, false},
          RingCase{"tile", cellAt(2), 5, false, tk::RingGrowth::Outwards, false},
          RingCase{"pressed tile", cellAt(3), 5, false, tk::RingGrowth::Outwards, false},
          RingCase{"empty cell", cellAt(15), 5, false, tk::RingGrowth::Outwards, false},
          RingCase{"Best Results", ui().SpeedButton3, -2, false, tk::RingGrowth::Inwards},
          RingCase{"Close", ui().Close_B, -2, false, tk::RingGrowth::Inwards},
          RingCase{"New Game", ui().SpeedButton1, -2, true, tk::RingGrowth::Inwards},
          RingCase{"Clicks", ui().klik, -2, true}, RingCase{"Seconds", ui().sk, -2, true}})
        expectRing(main_, c, band);
    bool seen = false;
    ModalScript script({[&](QWidget* m) {
        if (QTest::qWaitForWindowActive(m)) {
            // On the panel, below the texts.
            for (const RingCase& c :
                 {RingCase{"logo", m->findChild<QWidget*>("ProgramIcon"), -2, true},
                  RingCase{"e-mail", m->findChild<QWidget*>("Label4"), -3, true}})
                expectRing(m, c, QPoint(150, 150));
            expectRing(m,
                       {"About's Close", m->findChild<QWidget*>("Close_B"), -2, false,
                        tk::RingGrowth::Inwards},
                       QPoint(150, 150));
            seen = true;
        }
        ModalScript::close(m);
    }});
    QTest::mouseClick(main_->windowHandle(), Qt::LeftButton, {},
                      ui().SpeedButton2->geometry().center());
    EXPECT_EQ(script.seen(), std::vector<QString>{"TAbout"});
    EXPECT_TRUE(seen);
    // The name dialog's edit, after the keys that won: round its edge, on the frame.
    seen = false;
    ModalScript naming(
        {[&](QWidget* m) {
             if (QTest::qWaitForWindowActive(m)) {
                 typeText(keyTarget(m), QStringLiteral("Ann"));
                 // A press on the frame below it.
                 expectRing(m, {"name edit", keyTarget(m), -2, true}, QPoint(100, 53));
                 seen = true;
             }
             ModalScript::close(m);
         },
         [](QWidget* m) { ModalScript::close(m); }});
    setTwoMovesFromSolved();
    press(main_, Qt::Key_Left);
    press(main_, Qt::Key_Left);
    EXPECT_EQ(naming.seen(), (std::vector<QString>{"TForm3", "TF_Best"}));
    EXPECT_TRUE(seen);
}

TEST_F(Keyboard, TwoKeysWinTheGameAndRankItAndThenKeysDoNothing) {
    // The name dialog tells a reader the result with its edit; the results window closes.
    QString told;
    ModalScript script({[&](QWidget* m) {
                            told = descriptionOf(keyTarget(m));
                            ModalScript::close(m);
                        },
                        [](QWidget* m) { ModalScript::close(m); }});
    setTwoMovesFromSolved();
    press(main_, Qt::Key_Left);
    press(main_, Qt::Key_Left);
    EXPECT_EQ(script.seen(), (std::vector<QString>{"TForm3", "TF_Best"}));
    EXPECT_EQ(told, QStringLiteral("Solved in 2 clicks and 0 seconds"));
    // New Game, what a winner presses next, has the focus and tells the result.
    EXPECT_EQ(main_->focusWidget(), ui().SpeedButton1);
    EXPECT_EQ(descriptionOf(ui().SpeedButton1), QStringLiteral("Solved in 2 clicks and 0 seconds"));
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
