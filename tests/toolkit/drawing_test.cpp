// What the toolkit's controls put on screen, pixel by pixel. This binary runs once at scale 1 and
// once at scale 2 (QT_SCALE_FACTOR), so every check is in device pixels of the current scale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "modalscript.h"
#include "toolkit/flatbutton.h"
#include "toolkit/fonts.h"
#include "toolkit/label.h"
#include "toolkit/nameedit.h"
#include "toolkit/picture.h"
#include "toolkit/stringgrid.h"
#include "toolkit/window.h"

namespace {

const QColor kNavy(0, 0, 128);
const QColor kSilver(192, 192, 192);
const QColor kHighlight(255, 255, 255);
const QColor kShadow(128, 128, 128);

int scale() {
    return qRound(qApp->devicePixelRatio());
}

std::string rgb(QRgb c) {
    return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)).toStdString();
}

// The device pixels of a child as its window shows them.
QImage shotOf(QWidget& window, const QWidget& child) {
    const QImage all = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int s = scale();
    const QRect r = child.geometry();
    return all.copy(r.x() * s, r.y() * s, r.width() * s, r.height() * s);
}

// Every pixel of the row or column `at` (device pixels, one logical pixel deep), corners left out.
void expectLine(const QImage& shot, Qt::Orientation along, int at, const QColor& colour,
                const char* what) {
    const int s = scale();
    const int length = along == Qt::Horizontal ? shot.width() : shot.height();
    for (int i = s; i < length - s; ++i) {
        for (int d = 0; d < s; ++d) {
            const QPoint p = along == Qt::Horizontal ? QPoint(i, at + d) : QPoint(at + d, i);
            ASSERT_EQ(rgb(shot.pixel(p)), rgb(colour.rgb()))
                << what << " at " << p.x() << "," << p.y();
        }
    }
}

// Raised: light above and left, dark below and right; sunken the other way round.
void expectEdge(const QImage& shot, const QColor& topLeft, const QColor& bottomRight) {
    const int s = scale();
    expectLine(shot, Qt::Horizontal, 0, topLeft, "top");
    expectLine(shot, Qt::Vertical, 0, topLeft, "left");
    expectLine(shot, Qt::Horizontal, shot.height() - s, bottomRight, "bottom");
    expectLine(shot, Qt::Vertical, shot.width() - s, bottomRight, "right");
}

// Navy, as every window of the program is.
void navyWindow(tk::Window& window, QSize size) {
    window.resize(size);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, kNavy);
    window.setPalette(palette);
}

// An 18 x 18 glyph drawn for the current scale: a silver ground (its lower-left pixel) with a
// pattern of colours that no resampling leaves in place.
QPixmap patternGlyph() {
    const int s = scale();
    QImage image(18 * s, 18 * s, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool ground = x < s || y >= image.height() - s || (x + y) % 7 == 0;
            image.setPixelColor(x, y,
                                ground ? kSilver : QColor(40 + x * 5, 200 - y * 5, (x * y) % 90));
        }
    }
    QPixmap glyph = QPixmap::fromImage(image);
    glyph.setDevicePixelRatio(s);
    return glyph;
}

class FlatButtonLook : public testing::Test {
protected:
    void SetUp() override {
        navyWindow(window, QSize(80, 40));
        button = new tk::FlatButton(&window);
        button->setGeometry(20, 10, 19, 19);
        button->setGlyph(glyph);
        window.show();
        handle = window.windowHandle();
        QTest::mouseMove(handle, QPoint(70, 35)); // well away from the button
    }

    // The glyph's own pixels with its offset in device pixels; its ground lets the window show.
    void expectGlyph(const QImage& shot, QPoint offset) const {
        const QImage own = glyph.toImage().convertToFormat(QImage::Format_RGB32);
        const int s = scale();
        for (int y = s; y < shot.height() - s; ++y) {
            for (int x = s; x < shot.width() - s; ++x) {
                const QPoint g = QPoint(x, y) - offset;
                const bool inside = own.rect().contains(g);
                const QRgb want =
                    inside && own.pixel(g) != kSilver.rgb() ? own.pixel(g) : kNavy.rgb();
                ASSERT_EQ(rgb(shot.pixel(x, y)), rgb(want)) << "pixel " << x << "," << y;
            }
        }
    }

    tk::Window window;
    tk::FlatButton* button = nullptr;
    QWindow* handle = nullptr;
    const QPixmap glyph = patternGlyph();
    const QPoint centre{29, 19};
};

TEST_F(FlatButtonLook, AtRestShowsOnlyTheGlyphAtItsOwnSize) {
    const QImage shot = shotOf(window, *button);
    expectGlyph(shot, QPoint(scale(), scale()));
    // The edge rows too: nothing but the window's navy and the glyph.
    for (int x = 0; x < shot.width(); ++x)
        ASSERT_EQ(rgb(shot.pixel(x, 0)), rgb(kNavy.rgb())) << x;
}

TEST_F(FlatButtonLook, UnderThePointerARaisedEdgeThatGoesWhenItLeaves) {
    QTest::mouseMove(handle, centre);
    ASSERT_TRUE(button->underMouse());
    const QImage hovered = shotOf(window, *button);
    expectEdge(hovered, kHighlight, kShadow);
    expectGlyph(hovered.copy(0, 0, hovered.width() - scale(), hovered.height() - scale()),
                QPoint(scale(), scale()));

    QTest::mouseMove(handle, QPoint(70, 35));
    expectGlyph(shotOf(window, *button), QPoint(scale(), scale()));
}

// The colour of the one-pixel edge at a button's logical pixel, drawn as drawEdge() draws it
// (top, left, bottom, then right below the top row); none inside.
std::optional<QColor> edgeAt(QPoint at, QSize size, const QColor& topLeft,
                             const QColor& bottomRight) {
    if ((at.x() == size.width() - 1 && at.y() > 0) || at.y() == size.height() - 1)
        return bottomRight;
    if (at.x() == 0 || at.y() == 0)
        return topLeft;
    return std::nullopt;
}

TEST_F(FlatButtonLook, HeldDownTheWholeGlyphOnePixelInOverASunkenEdge) {
    QTest::mouseMove(handle, centre);
    QTest::mousePress(handle, Qt::LeftButton, {}, centre);
    ASSERT_TRUE(button->isDown());
    const QImage pressed = shotOf(window, *button);
    // The glyph's own pixels where it is not ground, clipped to the button; elsewhere the edge,
    // or the window inside it.
    const QImage own = glyph.toImage().convertToFormat(QImage::Format_RGB32);
    const int s = scale();
    for (int y = 0; y < pressed.height(); ++y) {
        for (int x = 0; x < pressed.width(); ++x) {
            const QPoint g = QPoint(x, y) - QPoint(2 * s, 2 * s);
            QRgb want = kNavy.rgb();
            if (own.rect().contains(g) && own.pixel(g) != kSilver.rgb())
                want = own.pixel(g);
            else if (auto edge = edgeAt(QPoint(x / s, y / s), button->size(), kShadow, kHighlight))
                want = edge->rgb();
            ASSERT_EQ(rgb(pressed.pixel(x, y)), rgb(want)) << "pixel " << x << "," << y;
        }
    }

    // Dragged off while held, it lets go of its look; the release there is no click.
    int clicks = 0;
    QObject::connect(button, &tk::FlatButton::clicked, [&] { ++clicks; });
    QTest::mouseMove(handle, QPoint(70, 35));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(70, 35));
    EXPECT_EQ(clicks, 0);
    expectGlyph(shotOf(window, *button), QPoint(scale(), scale()));
}

// The strip's glyphs reach the button's last row and column once pressed in: none loses a pixel
// of its picture to the edge (the Best Results box kept its right and bottom sides only at rest).
TEST(FlatButtonGlyphs, HeldDownEachShowsAllOfItsPicture) {
    struct Glyph {
        const char* source;
        QColor colour; // its picture's main colour
    };
    const Glyph glyphs[] = {{"glyph_best.png", QColor(128, 0, 0)},
                            {"glyph_hide.png", QColor(224, 0, 0)},
                            {"glyph_about.png", QColor(0, 0, 224)},
                            {"glyph_close.png", QColor(214, 16, 28)},
                            {"glyph_tick.png", QColor(0, 96, 0)}};
    tk::Window window;
    navyWindow(window, QSize(60, 40));
    auto* button = new tk::FlatButton(&window);
    button->setGeometry(10, 10, 19, 19);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto count = [&](const QColor& colour) {
        const QImage shot = shotOf(window, *button);
        int n = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x)
                n += shot.pixel(x, y) == colour.rgb();
        }
        return n;
    };
    for (const Glyph& g : glyphs) {
        SCOPED_TRACE(g.source);
        button->setSource(QString::fromLatin1(g.source));
        button->setDown(false);
        const int atRest = count(g.colour);
        ASSERT_GT(atRest, 0);
        button->setDown(true);
        EXPECT_EQ(count(g.colour), atRest);
    }
}

TEST(StaticTextLook, SunkenEdgeInSystemColoursAndCaptionToTheBorder) {
    tk::Window window;
    navyWindow(window, QSize(100, 50));
    auto* text = new tk::StaticText(&window);
    text->setGeometry(10, 10, 75, 25);
    // As the layouts give it: red on a near-black ground.
    QPalette colours = text->palette();
    colours.setColor(QPalette::WindowText, QColor(255, 0, 0));
    colours.setColor(QPalette::Window, QColor(22, 22, 5));
    text->setPalette(colours);
    const QFont font = tk::pixelFont(QStringLiteral("Lucida Console"), 21, true);
    text->setFont(font);
    text->setText(QStringLiteral("0"));
    window.show();

    const QImage shot = shotOf(window, *text);
    expectEdge(shot, kShadow, kHighlight);
    const int s = scale();
    EXPECT_EQ(rgb(shot.pixel(3 * s, 12 * s)), rgb(qRgb(22, 22, 5)));

    int inkRight = -1;
    for (int y = s; y < shot.height() - s; ++y) {
        for (int x = s; x < shot.width() - s; ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 128 && c.green() < 64 && x > inkRight)
                inkRight = x;
        }
    }
    // The caption's advance ends where the border begins; its ink ends by the glyph's bearing.
    const QFontMetricsF metrics(font);
    const qreal bearing = metrics.horizontalAdvance(QLatin1Char('0')) -
                          metrics.boundingRect(QLatin1Char('0')).right();
    const qreal expected = (75 - 1 - bearing) * s;
    EXPECT_NEAR(inkRight, expected, 1.0 * s + 1.0);
}

// Inside its edge, a static text that takes the focus shows its caption as a label that takes
// none draws it: a label that takes the focus would lay it out as a document instead.
TEST(StaticTextLook, ACaptionThatTakesTheFocusIsDrawnAsALabelDrawsIt) {
    tk::Window window;
    navyWindow(window, QSize(100, 70));
    auto* text = new tk::StaticText(&window);
    text->setFocusPolicy(Qt::TabFocus);
    auto* label = new QLabel(&window);
    label->setTextFormat(Qt::PlainText);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setIndent(0);
    label->setMargin(0);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette colours = text->palette();
    colours.setColor(QPalette::WindowText, QColor(255, 0, 0));
    colours.setColor(QPalette::Window, QColor(22, 22, 5));
    int top = 5;
    for (QFrame* f : std::initializer_list<QFrame*>{text, label}) {
        f->setGeometry(10, top, 75, 25);
        f->setAutoFillBackground(true);
        f->setPalette(colours);
        f->setFont(tk::pixelFont(QStringLiteral("Century Gothic"), 21, true));
        top += 35;
    }
    text->setText(QStringLiteral("1234"));
    label->setText(text->text());
    window.show();
    const int s = scale();
    auto inside = [&](QWidget& w) {
        const QImage shot = shotOf(window, w);
        return shot.copy(s, s, shot.width() - 2 * s, shot.height() - 2 * s);
    };
    EXPECT_EQ(inside(*text), inside(*label));
}

// How much red a counter's caption puts on its near-black ground, in whole red pixels.
double redInk(const QImage& shot) {
    double ink = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            ink += std::max(0, qRed(shot.pixel(x, y)) - 22) / (255.0 - 22);
    }
    return ink;
}

// The clicks display's face has no bold weight: bold is its heaviest weight thickened, on every
// release as on Debian 12. (Drawn from the face's Type 1 copy, Qt thickens nothing: the digits
// then carry no more ink than the heaviest weight draws by itself.)
TEST(StaticTextLook, BoldCaptionInAFaceWithoutBoldIsThickened) {
    tk::Window window;
    navyWindow(window, QSize(200, 50));
    const QFont bold =
        tk::withoutStandIns(tk::pixelFont(QStringLiteral("Century Gothic"), 21, true));
    QFont heaviest = bold;
    heaviest.setWeight(QFont::Weight(QFontInfo(bold).weight()));
    ASSERT_LT(heaviest.weight(), QFont::Bold) << "the face has a bold weight of its own";
    struct Caption {
        QFont font;
        tk::StaticText* text;
    };
    Caption captions[] = {{bold, nullptr}, {heaviest, nullptr}};
    int left = 10;
    for (Caption& c : captions) {
        c.text = new tk::StaticText(&window);
        c.text->setGeometry(left, 10, 75, 25);
        QPalette colours = c.text->palette();
        colours.setColor(QPalette::WindowText, QColor(255, 0, 0));
        colours.setColor(QPalette::Window, QColor(22, 22, 5));
        c.text->setPalette(colours);
        c.text->setFont(c.font);
        c.text->setText(QStringLiteral("1234"));
        left += 90;
    }
    window.show();

    const int s = scale();
    auto inkOf = [&](const Caption& c) {
        const QImage shot = shotOf(window, *c.text);
        return redInk(shot.copy(s, s, shot.width() - 2 * s, shot.height() - 2 * s));
    };
    const double thickened = inkOf(captions[0]);
    const double own = inkOf(captions[1]);
    ASSERT_GT(own, 0.0);
    // Qt's thickening adds a third at scale 1 and a sixth at scale 2 (it thickens by the size
    // before scaling); a face drawn as it is adds nothing.
    EXPECT_GT(thickened / own, 1.1) << "bold " << thickened << ", own weight " << own;
}

// The results window's grid as its layout has it: 224 x 193 with a 2-px border, three columns,
// ten rows, measured by the rule the window uses before the grid first paints.
tk::StringGrid* resultsGrid(QWidget& window) {
    auto* grid = new tk::StringGrid(&window);
    grid->setGeometry(18, 25, 224, 193);
    grid->setFont(tk::pixelFont(QStringLiteral("MS Sans Serif"), 13));
    grid->setCellColor(QColor(248, 247, 214));
    grid->setColCount(3);
    grid->setRowCount(10);
    const int wide = grid->canvasTextWidth(QStringLiteral("wwwwwwwwwwwwwww")) + 5;
    const int narrow = grid->canvasTextWidth(QStringLiteral("wwwww")) + 5;
    grid->setColWidth(0, wide);
    grid->setColWidth(1, narrow);
    grid->setColWidth(2, narrow);
    grid->setRowHeight(grid->canvasTextHeight(QStringLiteral("Vexo")) + 5);
    return grid;
}

TEST(StringGridLook, TenRowsFillTheFrameAndTheLinesReachTheBottom) {
    tk::Window window;
    navyWindow(window, QSize(260, 233));
    tk::StringGrid* grid = resultsGrid(window);
    const int wide = grid->colWidth(0);
    const int narrow = grid->colWidth(1);
    // The default face stands in with the layout's metrics: a 13-px line, "w" 8 px wide.
    EXPECT_EQ(grid->rowHeight(), 18);
    EXPECT_EQ(wide, 125);
    EXPECT_EQ(narrow, 45);
    window.show();

    const QImage shot = shotOf(window, *grid);
    EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    const int s = scale();
    const QRgb line = grid->palette().color(QPalette::Dark).rgb();
    const QRgb cream = qRgb(248, 247, 214);
    const int border = 2;
    const int lastRow = (border + 10 * 18 + 9 - 1) * s; // 189 px inside the border
    ASSERT_EQ(lastRow, (193 - border - 1) * s);
    const int lastDevice = lastRow + s - 1;
    for (int x : {wide, wide + 1 + narrow, wide + 1 + narrow + 1 + narrow}) {
        SCOPED_TRACE(testing::Message() << "line after x = " << x);
        EXPECT_EQ(rgb(shot.pixel((border + x) * s, lastDevice)), rgb(line));
        EXPECT_EQ(rgb(shot.pixel((border + x) * s - 1, lastDevice)), rgb(cream));
    }
    // Under the header a line; the data rows run on without one.
    EXPECT_EQ(rgb(shot.pixel((border + 10) * s, (border + 18) * s)), rgb(line));
    EXPECT_EQ(rgb(shot.pixel((border + 10) * s, (border + 18 + 1 + 18) * s)), rgb(cream));
}

// A picture of res/pictures on the window, stretched to its place or at its own size.
tk::Picture* placePicture(QWidget& window, const QRect& at, const char* source,
                          bool stretch = true) {
    auto* picture = new tk::Picture(&window);
    picture->setGeometry(at);
    picture->setStretch(stretch);
    picture->setSource(QString::fromLatin1(source));
    return picture;
}

// The names of this process's threads, as the system lists them.
std::vector<std::string> threadNames() {
    std::vector<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name);
    }
    return names;
}

int rasterPoolThreads() {
    const std::vector<std::string> names = threadNames();
    return static_cast<int>(std::count(names.begin(), names.end(), "Thread (pooled)"));
}

// The main window's pictures as its layout places them, the counters over the band: Qt's raster
// engine hands a fill of many spans to a pool of threads, which costs a small machine more at the
// start than it saves.
TEST(FramePictures, TheFirstFrameStartsNoThreadsOfTheRasterEngine) {
    if (rasterPoolThreads() > 0)
        GTEST_SKIP() << "an earlier test in this process started the pool";
    tk::Window window;
    navyWindow(window, QSize(236, 273));
    for (const auto& [at, source] : std::initializer_list<std::pair<QRect, const char*>>{
             {{0, 0, 236, 25}, "frame_top.png"},
             {{0, 25, 236, 33}, "band.png"},
             {{0, 58, 18, 200}, "frame_left.png"},
             {{218, 58, 18, 200}, "frame_right.png"},
             {{0, 258, 236, 15}, "frame_top.png"}})
        placePicture(window, at, source);
    for (int cell = 0; cell < 16; ++cell)
        placePicture(window, {18 + cell % 4 * 50, 58 + cell / 4 * 50, 50, 50}, "tile.png", false);
    for (int left : {18, 144}) {
        auto* counter = new tk::StaticText(&window);
        counter->setGeometry(left, 29, 75, 25);
        counter->setAutoFillBackground(true);
        counter->setText(QStringLiteral("0"));
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    processPending();
    const QImage shot = window.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    std::string names;
    for (const std::string& n : threadNames())
        names += " [" + n + "]";
    EXPECT_EQ(rasterPoolThreads(), 0) << "threads:" << names;
}

// The largest difference of one colour channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// Each frame picture on its strip as one smooth stretch of the whole to the strip draws it, pixel
// for pixel at every scale: sampled once, and no row left out.
TEST(FramePictures, StretchedAsOneSmoothStretchOfTheWhole) {
    tk::Window window;
    navyWindow(window, QSize(236, 273));
    const std::vector<tk::Picture*> pictures = {
        placePicture(window, {0, 0, 236, 25}, "frame_top.png"),
        placePicture(window, {0, 25, 236, 33}, "band.png"),
        placePicture(window, {0, 58, 18, 200}, "frame_left.png"),
        placePicture(window, {218, 58, 18, 200}, "frame_right.png")};
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const qreal ratio = window.devicePixelRatioF();
    for (tk::Picture* picture : pictures) {
        SCOPED_TRACE(picture->source().toStdString());
        QPixmap once(picture->size() * ratio);
        once.setDevicePixelRatio(ratio);
        once.fill(Qt::black);
        QPainter p(&once);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(picture->rect(), picture->picture());
        p.end();
        const QImage expected = once.toImage().convertToFormat(QImage::Format_RGB32);
        // Twice: the second paint draws the same.
        for (int paint = 0; paint < 2; ++paint) {
            const QImage shot = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(shot.size(), expected.size());
            EXPECT_EQ(largestDifference(shot, expected), 0) << "paint " << paint;
        }
    }
}

// Text drawn over a picture at its own size shows pixel for pixel as drawn into a copy of the
// picture, and nowhere beyond the picture.
TEST(PictureText, ShowsAsDrawnIntoACopyOfThePicture) {
    struct Case {
        const char* source;
        bool clear;
        QPoint at;
        const char* text;
    };
    for (const Case& c :
         {Case{"tile.png", true, {12, 11}, "15"}, Case{"home.png", false, {3, 4}, "7"},
          Case{"tile.png", true, {38, 30}, "88"}}) {
        SCOPED_TRACE(testing::Message() << c.source << " " << c.text);
        tk::Window window;
        navyWindow(window, QSize(120, 100));
        tk::Picture* picture = placePicture(window, {20, 20, 80, 60}, c.source, false);
        tk::Canvas& canvas = picture->canvas();
        canvas.setFontSize(20);
        canvas.setBold(true);
        canvas.setBrushClear(c.clear);
        canvas.textOut(c.at.x(), c.at.y(), QString::fromLatin1(c.text));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const int s = scale();

        const QPixmap bare = picture->picture();
        const QImage drawn = picture->shown().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_NE(drawn, bare.toImage().convertToFormat(QImage::Format_RGB32))
            << "no text on the picture";

        QPixmap once(picture->size() * s);
        once.setDevicePixelRatio(s);
        once.fill(kNavy);
        QPainter p(&once);
        p.drawPixmap(0, 0, picture->shown());
        p.end();
        const QImage expected = once.toImage().convertToFormat(QImage::Format_RGB32);
        const QImage shot = window.grab()
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32)
                                .copy(QRect(picture->pos() * s, expected.size()));
        ASSERT_EQ(shot.size(), expected.size());
        EXPECT_EQ(largestDifference(shot, expected), 0);
    }
}

// The grid's sunken border looks as a frame of the same kind draws it, pixel for pixel.
TEST(StringGridLook, ASunkenBorderTwoPixelsWideAsAFrameDrawsIt) {
    tk::Window window;
    navyWindow(window, QSize(260, 450));
    tk::StringGrid* grid = resultsGrid(window);
    auto* frame = new QFrame(&window);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
    frame->setPalette(grid->palette());
    frame->setGeometry(grid->geometry().translated(0, 220));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage ours = shotOf(window, *grid);
    const QImage theirs = shotOf(window, *frame);
    const int ring = grid->frameWidth() * scale();
    ASSERT_EQ(ring, 2 * scale());
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            if (x >= ring && x < ours.width() - ring && y >= ring && y < ours.height() - ring)
                continue;
            ASSERT_EQ(rgb(ours.pixel(x, y)), rgb(theirs.pixel(x, y))) << "pixel " << x << "," << y;
        }
    }
}

// The results window's frame around its grid, at any scale: every device pixel is the frame's or
// the grid's, and the window's navy shows nowhere, not even one row between them.
TEST(GridInItsFrame, TheWindowShowsNowhereBetween) {
    tk::Window window;
    navyWindow(window, QSize(260, 233));
    placePicture(window, {0, 0, 260, 25}, "frame_top.png");
    placePicture(window, {0, 25, 18, 193}, "frame_left.png");
    placePicture(window, {242, 25, 18, 193}, "frame_right.png");
    placePicture(window, {0, 218, 260, 15}, "frame_top.png");
    resultsGrid(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int navy = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixel(x, y) == kNavy.rgb() && navy++ == 0)
                first = QPoint(x, y);
        }
    }
    EXPECT_EQ(navy, 0) << "the first at " << first.x() << "," << first.y() << " of " << shot.width()
                       << " x " << shot.height();
}

// How much of each device pixel a colour covers over the window's navy, 0 to 1, from the one
// channel where the colour and navy differ most.
double coverage(QRgb pixel, const QColor& colour) {
    if (colour.red() > 0)
        return std::clamp(qRed(pixel) / double(colour.red()), 0.0, 1.0);
    return std::clamp(qGreen(pixel) / double(colour.green()), 0.0, 1.0);
}

// The Best Results glyph at any scale: its maroon box keeps its ink and four sides alike, and the
// exclamation mark's dot its ink, where a nearest pixel would drop or double whole rows and columns
// of it.
TEST(GlyphsAtAnyScale, TheBestResultsBoxAndDotKeepTheirInkAndEvenSides) {
    const QColor maroon(128, 0, 0);
    const QColor green(0, 100, 0);
    tk::Window window;
    navyWindow(window, QSize(60, 40));
    auto* button = new tk::FlatButton(&window);
    button->setGeometry(149 - 130, 2, 19, 19);
    button->setSource(QStringLiteral("glyph_best.png"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const qreal s = window.devicePixelRatioF();
    const QImage glyph = button->glyph().toImage();
    const qreal glyphScale = button->glyph().devicePixelRatio();
    // The ink of a colour in the picture, in logical pixels; the dot is the green below row 12.
    auto inkOf = [&](const QColor& colour, int fromRow) {
        double n = 0;
        for (int y = int(fromRow * glyphScale); y < glyph.height(); ++y) {
            for (int x = 0; x < glyph.width(); ++x) {
                // Its shades: the other two channels dark.
                const QRgb p = glyph.pixel(x, y);
                if (qBlue(p) == 0 && (colour.red() > 0 ? qGreen(p) : qRed(p)) == 0)
                    n += coverage(p, colour);
            }
        }
        return n / (glyphScale * glyphScale);
    };
    const QRectF place(button->geometry().topLeft() + QPoint(1, 1), QSizeF(18, 18));
    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Device pixels holding a logical rectangle; a side's middle is one device row or column.
    auto device = [&](const QRectF& logical) {
        return QRect(QPoint(int(logical.left() * s), int(logical.top() * s)),
                     QPoint(int(std::ceil(logical.right() * s)) - 1,
                            int(std::ceil(logical.bottom() * s)) - 1));
    };
    auto shown = [&](const QColor& colour, const QRect& r) {
        double sum = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x)
                sum += coverage(shot.pixel(x, y), colour);
        }
        return sum;
    };
    const qreal boxInk = inkOf(maroon, 0);
    ASSERT_GT(boxInk, 0.0);
    EXPECT_NEAR(shown(maroon, device(place.adjusted(-1, -1, 1, 1))), boxInk * s * s,
                0.05 * boxInk * s * s);
    const qreal dotInk = inkOf(green, 12);
    ASSERT_GT(dotInk, 0.0);
    EXPECT_NEAR(shown(green, device(place.adjusted(0, 12, 0, 0))), dotInk * s * s,
                0.1 * dotInk * s * s);

    // Across each side at its middle, one logical pixel of ink, on all four alike.
    const QPoint mid = device(place).center();
    const QRect across = device(place.adjusted(-1, -1, 1, 1));
    const int deep = int(std::ceil(4 * s));
    const double sides[] = {shown(maroon, QRect(across.left(), mid.y(), deep, 1)),
                            shown(maroon, QRect(across.right() - deep + 1, mid.y(), deep, 1)),
                            shown(maroon, QRect(mid.x(), across.top(), 1, deep)),
                            shown(maroon, QRect(mid.x(), across.bottom() - deep + 1, 1, deep))};
    for (double side : sides)
        EXPECT_NEAR(side, sides[0], 0.35) << "left " << sides[0] << ", right " << sides[1]
                                          << ", top " << sides[2] << ", bottom " << sides[3];

    // Held down, one pixel in: the whole box still, none of it under the sunken edge.
    const double atRest = shown(maroon, device(place.adjusted(-1, -1, 1, 1)));
    button->setDown(true);
    processPending();
    const QImage pressed = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    double held = 0;
    const QRect in = device(QRectF(button->geometry()));
    for (int y = in.top(); y <= in.bottom(); ++y) {
        for (int x = in.left(); x <= in.right(); ++x) {
            // Over the navy and over the edge's white and grey alike, red above green is the
            // maroon's share.
            const QRgb p = pressed.pixel(x, y);
            held += std::clamp((qRed(p) - qGreen(p)) / double(maroon.red()), 0.0, 1.0);
        }
    }
    EXPECT_NEAR(held, atRest, 0.05 * atRest);
    std::cout << "at scale " << s << ": box ink " << atRest << " device px at rest, " << held
              << " held down; sides " << sides[0] << " / " << sides[1] << " / " << sides[2] << " / "
              << sides[3] << "; dot ink " << shown(green, device(place.adjusted(0, 12, 0, 0)))
              << " of " << dotInk * s * s << "\n";
}

// The name edit's own ground and 2-px sunken edge look as the style sheet that the layout once
// gave it drew them, text and cursor included.
TEST(NameEditLook, CreamGroundInASunkenGreyEdgeAsTheLayoutDrewIt) {
    const QColor cream(248, 247, 214);
    tk::Window window;
    navyWindow(window, QSize(222, 61));
    const QFont font = tk::pixelFont(QStringLiteral("MS Sans Serif"), 11, true);
    auto* ours = new tk::NameEdit(&window);
    ours->setGeometry(17, 5, 188, 21);
    QPalette ground = ours->palette();
    ground.setColor(QPalette::Base, cream);
    ours->setPalette(ground);
    auto* drawn = new QLineEdit(&window);
    drawn->setGeometry(17, 30, 188, 21);
    drawn->setStyleSheet(QStringLiteral(
        "background-color: rgb(248, 247, 214); border: 2px inset rgb(160, 160, 160); "
        "padding: 0px 1px;"));
    for (QLineEdit* e : {static_cast<QLineEdit*>(ours), drawn}) {
        e->setFont(font);
        e->setText(QStringLiteral("Wjg Anna"));
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Focused with the cursor inside the text, then at rest.
    auto shots = [&](QLineEdit* e) {
        e->setFocus();
        e->setCursorPosition(3);
        processPending();
        const QImage focused = shotOf(window, *e);
        e->clearFocus();
        processPending();
        return std::pair{focused, shotOf(window, *e)};
    };
    const auto [drawnFocused, drawnAtRest] = shots(drawn);
    const auto [oursFocused, oursAtRest] = shots(ours);
    EXPECT_EQ(oursFocused, drawnFocused);
    EXPECT_EQ(oursAtRest, drawnAtRest);
    EXPECT_NE(drawnFocused, drawnAtRest) << "the cursor must show";
    EXPECT_EQ(rgb(oursAtRest.pixel(0, oursAtRest.height() / 2)), rgb(qRgb(160, 160, 160)));
    EXPECT_EQ(rgb(oursAtRest.pixel(oursAtRest.width() / 2, oursAtRest.height() - 1)),
              rgb(qRgb(240, 240, 240)));
    EXPECT_EQ(rgb(oursAtRest.pixel(2 * scale(), oursAtRest.height() / 2)), rgb(cream.rgb()));
}

} // namespace
