/*
 * Drives the built windows with mouse events and a hand-stepped timer, then judges them by the
 * pixels they paint. SetUp settles the list file's path before prepare() and start() run, and
 * start() fills the window pointers the other methods go through. A test sets the board or clicks
 * cells, and the checks compare what a cell shows with the face pictures kept on the main window's
 * own form. showsBoard combines them, choosing the expected face by faceFor.
 */
#include "windowstest.h"

#include <QFile>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <memory>

#include "game/tables.h"
#include "toolkit/application.h"

namespace {

// Digits of 20 points stay inside this box of the 50 x 50 face.
constexpr int kDigitsLeft = 8;
constexpr int kDigitsRight = 42;

// Both sides of a comparison pass through here, so a difference in pixel format alone never counts
// as a mismatch.
QImage rgb(const QPixmap& picture) {
    return picture.toImage().convertToFormat(QImage::Format_RGB32);
}

// Half open: columns 8 to 41, which lie evenly about the middle of a face 50 wide (8 + 41 = 49).
bool inDigitBand(int x) {
    return kDigitsLeft <= x && x < kDigitsRight;
}

} // namespace

// Kept in QString's own namespace, the global one, because googletest finds it by
// argument-dependent lookup.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

void dragOn(QWidget* window, QPoint at, QPoint delta) {
    QWidget* under = window->childAt(at);
    // childAt gives null where no child lies, and the window itself then takes the drag.
    if (!under)
        under = window;
    // QTest wants positions relative to the receiving widget. All three events go to the pressed
    // one, even when delta leads outside it.
    const QPoint local = under->mapFrom(window, at);
    QTest::mousePress(under, Qt::LeftButton, {}, local);
    QTest::mouseMove(under, local + delta);
    QTest::mouseRelease(under, Qt::LeftButton, {}, local + delta);
}

// Empty is tested first. At position 5, a 5 gives Home and a 6 gives Tile; Pressed is never
// returned.
Face faceFor(game::position p, int v) {
    return v == 0 ? Face::Empty : v == p ? Face::Home : Face::Tile;
}

const char* faceName(Face f) {
    switch (f) {
    case Face::Tile:
        return "tile";
    case Face::Home:
        return "home";
    case Face::Empty:
        return "empty";
    case Face::Pressed:
        return "pressed";
    }
    return "?";
}

void WindowsTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    // Set before prepare(), so that an override can write the file or point to another one before
    // the windows are built.
    listFile_ = std::filesystem::path(dir_.path().toStdString()) / "list.dat";
    prepare();
    start();
}

void WindowsTest::TearDown() {
    // If SetUp stopped before start(), main_ is still null and the delete does nothing.
    delete main_; // it owns the other three
}

void SteppedTimer::setEnabled(bool on) {
    if (on && !enabled_)
        intoPeriod_ = 0;
    enabled_ = on;
}

void SteppedTimer::advance(int ms) {
    // enabled_ is read again after each tick, since a slot may disable the timer; the remaining
    // time is then dropped. From a fresh period, advance(2500) steps 1000, 1000 and 500: two
    // ticks, with 500 ms left in the period.
    while (ms > 0 && enabled_) {
        const int step = std::min(ms, kPeriodMs - intoPeriod_);
        intoPeriod_ += step;
        ms -= step;
        if (intoPeriod_ == kPeriodMs) {
            intoPeriod_ = 0;
            emit timeout();
        }
    }
}

void WindowsTest::start() {
    auto timer = std::make_unique<SteppedTimer>();
    // Taken before the move below empties the unique_ptr; the object itself stays at this address.
    timer_ = timer.get();
    const Windows windows = buildWindows(
        *tk::Application::instance(), listFile_,
        [this] {
            // Called while the window is being created, before main_ is set.
            const auto* creating =
                static_cast<const Tmain*>(tk::Application::instance()->mainWindow());
            // -1 records a call made while the application had no main window yet.
            seedsTaken_.push_back(creating ? WindowProbe::table(*creating).BestCount : -1);
            return kSeed;
        },
        std::move(timer), loader_);
    main_ = &windows.main;
    best_ = &windows.best;
    about_ = &windows.about;
    nameEntry_ = &windows.nameEntry;
    main_->showFirst();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_));
}

std::filesystem::path WindowsTest::dir() const {
    return std::filesystem::path(dir_.path().toStdString());
}

void WindowsTest::writeListFile(const QByteArray& bytes) const {
    QFile f(QString::fromStdString(listFile_.string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A file that cannot be opened and an empty one both give an empty array.
QByteArray WindowsTest::readListFile() const {
    QFile f(QString::fromStdString(listFile_.string()));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray WindowsTest::records(const std::vector<game::TBestRec>& entries) {
    QByteArray bytes;
    for (const game::TBestRec& e : entries) {
        const auto rec = game::encodeRecord(e);
        bytes.append(reinterpret_cast<const char*>(rec.data()), static_cast<qsizetype>(rec.size()));
    }
    return bytes;
}

void WindowsTest::setBoard(const BoardValues& values) {
    // All values go in before the first repaint, so no cell is painted over a half-set board.
    // Needs kCells values, position p at index p - 1.
    for (game::position p = 1; p <= game::kCells; ++p)
        game().board().setValue(p, values[static_cast<std::size_t>(p - 1)]);
    for (game::position p = 1; p <= game::kCells; ++p)
        WindowProbe::paintCell(*main_, p);
}

BoardValues WindowsTest::board() const {
    return game::testing::valuesOf(game().board());
}

void WindowsTest::setTwoMovesFromSolved() {
    setBoard({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 14, 15});
}

void WindowsTest::winInTwoMoves() {
    setTwoMovesFromSolved();
    // The order matters: the empty cell is at 14, so 15 must move first to free its place for 16.
    click(15);
    click(16);
}

// Needs a 0 on the board. With the empty cell at 14 this gives 10; at 2, in the top row, it gives
// 6.
game::position WindowsTest::movableTile() const {
    const BoardValues values = board();
    const auto empty = std::find(values.begin(), values.end(), 0);
    const game::position e = static_cast<game::position>(empty - values.begin()) + 1;
    // The cell above the empty one, or below it in the top row.
    return game::rowOf(e) > 1 ? e - game::kSide : e + game::kSide;
}

void WindowsTest::click(game::position p) {
    QTest::mouseClick(cellAt(p), Qt::LeftButton);
}

QString WindowsTest::klik() const {
    return ui().klik->text();
}

QString WindowsTest::sk() const {
    return ui().sk->text();
}

const tk::Picture& WindowsTest::holder(Face f) const {
    const Ui::Tmain& ui = WindowProbe::ui(*main_);
    switch (f) {
    case Face::Tile:
        return *ui.Ie1;
    case Face::Home:
        return *ui.Ie2;
    case Face::Empty:
        return *ui.Ie3;
    case Face::Pressed:
        break;
    }
    return *ui.ie4;
}

testing::AssertionResult WindowsTest::showsFace(game::position p, Face f) const {
    const QImage shown = rgb(cellAt(p)->shown());
    const QImage face = rgb(holder(f).picture());
    // Checked first, so the loops read inside both images.
    if (shown.size() != face.size())
        return testing::AssertionFailure() << "cell " << p << " is not the size of its face";
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            if (!inDigitBand(x) && shown.pixel(x, y) != face.pixel(x, y))
                return testing::AssertionFailure()
                       << "cell " << p << " does not show the " << faceName(f) << " face at (" << x
                       << ", " << y << ")";
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult WindowsTest::showsNumber(game::position p, Face f) const {
    const QImage shown = rgb(cellAt(p)->shown());
    const QImage face = rgb(holder(f).picture());
    // Bounds start inside out, so the first differing pixel sets all four; right stays -1 when
    // nothing differs.
    int left = face.width(), right = -1, top = face.height(), bottom = -1;
    bool black = false;
    bool lighter = false; // black ink only darkens; a filled text background would not
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            if (shown.pixel(x, y) == face.pixel(x, y))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            const QColor c = QColor::fromRgb(shown.pixel(x, y));
            const QColor under = QColor::fromRgb(face.pixel(x, y));
            black = black || (c.red() < 16 && c.green() < 16 && c.blue() < 16);
            // One step per channel is allowed for rounding.
            lighter = lighter || c.red() > under.red() + 1 || c.green() > under.green() + 1 ||
                      c.blue() > under.blue() + 1;
        }
    }
    if (right < 0)
        return testing::AssertionFailure() << "nothing is drawn on cell " << p;
    if (!black || lighter)
        return testing::AssertionFailure()
               << "the number on cell " << p << " is not black on the bare face";
    // Doubling avoids halves: a face 50 wide has its centre at 49 / 2. Ink from x 15 to 36 sums to
    // 51, 2 off, and passes; the limits are 4 pixels sideways and 5 up or down.
    const int midX2 = left + right, midY2 = top + bottom; // twice the centre
    if (std::abs(midX2 - 49) > 8 || std::abs(midY2 - 49) > 10)
        return testing::AssertionFailure()
               << "the number on cell " << p << " is not centred: ink spans x " << left << ".."
               << right << ", y " << top << ".." << bottom;
    return testing::AssertionSuccess();
}

testing::AssertionResult WindowsTest::showsBareFace(game::position p, Face f) const {
    if (rgb(cellAt(p)->shown()) != rgb(holder(f).picture()))
        return testing::AssertionFailure()
               << "cell " << p << " is not the bare " << faceName(f) << " face";
    return testing::AssertionSuccess();
}

testing::AssertionResult WindowsTest::showsBoard() const {
    for (game::position p = 1; p <= game::kCells; ++p) {
        const int v = game().board().value(p);
        const Face f = faceFor(p, v);
        testing::AssertionResult shown = v == 0 ? showsBareFace(p, f) : showsFace(p, f);
        // Runs after showsFace has passed, which also proves the equal sizes that showsNumber
        // relies on.
        if (shown && v != 0)
            shown = showsNumber(p, f);
        if (!shown)
            return shown;
    }
    return testing::AssertionSuccess();
}
