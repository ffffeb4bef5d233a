/*
 * Checks picture controls and the stored picture set by what can be observed from outside: signals
 * fired and pixels shown. The gesture cases each send mouse input to a control in a shown window
 * and compare the log of its signals with an expected list. The copy tests hand pixmaps from one
 * owner to another, draw on one side and look for changes on the other. The last test compares the
 * built-in set with the folder of PNG files, then asks for names that must be refused.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QTest>
#include <QWindow>
#include <functional>
#include <stdexcept>

#include "toolkit/flatbutton.h"
#include "toolkit/frame.h"
#include "toolkit/picture.h"
#include "toolkit/pictures.h"
#include "toolkit/window.h"

namespace {

// Every button but the left one reads "R", which is enough because the gestures use only left and
// right.
QString buttonName(Qt::MouseButton b) {
    return b == Qt::LeftButton ? "L" : "R";
}

// `make` receives the tile and plays the input; `expected` is the whole signal log in order.
// PrintTo makes a failure show the case name instead of raw bytes.
struct Gesture {
    const char* name;
    std::function<void(QWidget*)> make;
    QStringList expected;
    friend void PrintTo(const Gesture& c, std::ostream* os) { *os << c.name; }
};

class PictureGesture : public testing::TestWithParam<Gesture> {};

// All three signals append to one list, so their relative order is checked too: a left click must
// log "click" between "down L" and "up L". The window is shown before `make` runs because
// windowHandle() is null until the native window exists.
TEST_P(PictureGesture, ReportsPressClickAndReleaseAsMade) {
    tk::Window window;
    window.resize(120, 120);
    auto* tile = new tk::Picture(&window);
    tile->setGeometry(20, 20, 50, 50);
    QStringList events;
    QObject::connect(tile, &tk::Picture::mouseDown,
                     [&](Qt::MouseButton b) { events << "down " + buttonName(b); });
    QObject::connect(tile, &tk::Picture::clicked, [&] { events << "click"; });
    QObject::connect(tile, &tk::Picture::mouseUp,
                     [&](Qt::MouseButton b) { events << "up " + buttonName(b); });
    window.show();
    GetParam().make(tile);
    EXPECT_EQ(events, GetParam().expected);
}

// Both points are relative to the tile, which sits at (20, 20) and is 50 wide: kInside is (45, 45)
// in the window, and kOutside is (100, 45), past the tile's right edge at 70 but within the
// window's 120.
const QPoint kInside(25, 25);
const QPoint kOutside(80, 25); // beside the tile, still inside the window

// The platform path: hit-testing, the implicit grab and double-click detection are Qt's own.
QWindow* handle(QWidget* w) {
    return w->window()->windowHandle();
}
QPoint inWindow(QWidget* w, QPoint p) {
    return w->mapTo(w->window(), p);
}

INSTANTIATE_TEST_SUITE_P(
    Mouse, PictureGesture,
    testing::Values(Gesture{"LeftClick",
                            [](QWidget* w) {
                                QTest::mousePress(w, Qt::LeftButton, {}, kInside);
                                QTest::mouseRelease(w, Qt::LeftButton, {}, kInside);
                            },
                            {"down L", "click", "up L"}},
                    Gesture{"LeftReleasedOutside",
                            [](QWidget* w) {
                                // Sent to the window so that Qt itself picks the receiver. The
                                // press makes the tile the grabber, so the release at (100, 45)
                                // still reaches it and logs "up L", but without a click.
                                QTest::mousePress(handle(w), Qt::LeftButton, {},
                                                  inWindow(w, kInside));
                                QTest::mouseMove(handle(w), inWindow(w, kOutside));
                                QTest::mouseRelease(handle(w), Qt::LeftButton, {},
                                                    inWindow(w, kOutside));
                            },
                            {"down L", "up L"}},
                    Gesture{"RightClick",
                            [](QWidget* w) { QTest::mouseClick(w, Qt::RightButton, {}, kInside); },
                            {"down R", "up R"}},
                    Gesture{"DoubleClick",
                            [](QWidget* w) {
                                // On a widget, mouseDClick delivers only the double-click event,
                                // so the first click and the final release are sent separately.
                                QTest::mouseClick(w, Qt::LeftButton, {}, kInside);
                                QTest::mouseDClick(w, Qt::LeftButton, {}, kInside);
                                QTest::mouseRelease(w, Qt::LeftButton, {}, kInside);
                            },
                            {"down L", "click", "up L", "down L", "up L"}},
                    Gesture{"DoubleClickFromThePlatform",
                            [](QWidget* w) {
                                // On a window, mouseDClick plays both presses and both releases,
                                // so nothing is added around it. The log must match the case
                                // above: the second press reports down and up but no second click.
                                QTest::mouseDClick(handle(w), Qt::LeftButton, {},
                                                   inWindow(w, kInside));
                            },
                            {"down L", "click", "up L", "down L", "up L"}}),
    [](const testing::TestParamInfo<Gesture>& info) { return info.param.name; });

QPixmap filled(QSize size, QColor colour) {
    QPixmap pm(size);
    pm.fill(colour);
    return pm;
}

// Each frame window has the four frame pictures and the close button, each of its own colour.
class FrameWindow : public tk::Window {
public:
    // The hue grows by 40 per picture, so 0 gives 0, 40, 80, 120 and 160 for the button, while 20
    // gives 20 to 180. No colour occurs in both windows, so a strip copied to the wrong place
    // shows. A start above 199 would push the last hue past the 359 that fromHsv accepts.
    explicit FrameWindow(int hue) {
        resize(236, 273);
        for (tk::Picture** p : {&i_u, &i_l, &i_r, &i_d}) {
            *p = new tk::Picture(this);
            (*p)->setPicture(filled({40, 30}, QColor::fromHsv(hue, 200, 200)));
            hue += 40;
        }
        Close_B = new tk::FlatButton(this);
        Close_B->setGlyph(filled({11, 11}, QColor::fromHsv(hue, 200, 200)));
    }
    tk::Picture* i_u;
    tk::Picture* i_l;
    tk::Picture* i_r;
    tk::Picture* i_d;
    tk::FlatButton* Close_B;
};

// QImage comparison also compares formats, so both sides are brought to RGB32 first.
QImage pixels(const QPixmap& pm) {
    return pm.toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(FrameCopies, EachPictureGoesToItsOwnStripAndDrawingOnEitherSideLeavesTheOtherAlone) {
    FrameWindow source(0);
    FrameWindow target(20);
    tk::showFramePictures(tk::frameOf(target), tk::picturesOf(tk::frameOf(source)));
    target.Close_B->setGlyph(source.Close_B->glyph());
    EXPECT_EQ(pixels(target.Close_B->glyph()), pixels(source.Close_B->glyph()));

    // Member pointers let one entry select the same strip in both windows.
    const std::pair<const char*, tk::Picture * FrameWindow::*> strips[] = {
        {"i_u", &FrameWindow::i_u},
        {"i_l", &FrameWindow::i_l},
        {"i_r", &FrameWindow::i_r},
        {"i_d", &FrameWindow::i_d}};
    for (const auto& [name, strip] : strips) {
        SCOPED_TRACE(name);
        tk::Picture* from = source.*strip;
        tk::Picture* to = target.*strip;
        const QImage copied = pixels(from->shown());
        // Stops the test here, since the checks below use `copied` as the starting state of both
        // sides.
        ASSERT_EQ(pixels(to->shown()), copied);

        from->canvas().textOut(2, 2, "Ab");
        // Proves that the drawing changed the source; otherwise the next check would pass without
        // testing anything.
        ASSERT_NE(pixels(from->shown()), copied) << "the text was not drawn";
        EXPECT_EQ(pixels(to->shown()), copied);

        // The source now carries "Ab", so it needs a new reference image before the target is
        // drawn on.
        const QImage drawnSource = pixels(from->shown());
        to->canvas().textOut(5, 10, "Zy");
        ASSERT_NE(pixels(to->shown()), copied) << "the text was not drawn";
        EXPECT_EQ(pixels(from->shown()), drawnSource);
    }
}

TEST(PictureCopy, PaintingOnTheGivenPixmapLeavesTheControlAlone) {
    tk::Picture picture;
    QPixmap pm = filled({30, 20}, Qt::blue);
    picture.setPicture(pm);
    {
        // The block ends the painter, so the red fill is finished before the control is compared
        // with the original blue.
        QPainter p(&pm);
        p.fillRect(0, 0, 30, 20, Qt::red);
    }
    EXPECT_EQ(pixels(picture.picture()), pixels(filled({30, 20}, Qt::blue)));
}

// The build stores every committed picture; each must show what its file holds, nothing else may
// be found, and a name that is not there stops with that name instead of an empty picture.
TEST(StoredPictures, ShowExactlyTheCommittedFiles) {
    const QDir folder(QStringLiteral(TAMLO_PICTURES_DIR));
    const QStringList files = folder.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    // With no files the loop would check nothing, and two empty lists would compare equal.
    ASSERT_FALSE(files.isEmpty());
    QStringList stored;
    for (const tk::StoredPicture& p : tk::storedPictures())
        stored << QString::fromUtf8(p.name);
    for (const QString& file : files) {
        const QImage committed =
            QImage(folder.filePath(file)).convertToFormat(QImage::Format_RGB32);
        const QImage shown = tk::storedPicture(file).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, committed) << file.toStdString();
    }
    // Compares order as well as content: the stored set must be listed by name as the folder is,
    // with no extra or repeated entry.
    EXPECT_EQ(stored, files);
    // An absent name, a name with a resource path in front and one with a capital letter: each
    // must throw.
    for (const char* name : {"missing.png", ":/res/pictures/tile.png", "Tile.png"}) {
        SCOPED_TRACE(name);
        try {
            tk::loadPicture(QString::fromUtf8(name), 1.0);
            // Reached only when loadPicture returns normally. An exception of another type is not
            // caught here and fails the test through gtest.
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

} // namespace
