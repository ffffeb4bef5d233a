#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <QWindow>
#include <functional>
#include <stdexcept>

#include "toolkit/flatbutton.h"
#include "toolkit/frame.h"
#include "toolkit/picture.h"
#include "toolkit/window.h"

namespace {

QString buttonName(Qt::MouseButton b) {
    return b == Qt::LeftButton ? "L" : "R";
}

struct Gesture {
    const char* name;
    std::function<void(QWidget*)> make;
    QStringList expected;
    friend void PrintTo(const Gesture& c, std::ostream* os) { *os << c.name; }
};

class PictureGesture : public testing::TestWithParam<Gesture> {};

TEST_P(PictureGesture, ReportsPressClickAndReleaseAsMade) {
    tk::Window window;
    window.resize(120, 120);
    auto* tile = new tk::Picture(&window);
    tile->setGeometry(20, 20, 50, 50);
    QStringList events;
    tile->onMouseDown = [&](Qt::MouseButton b) { events << "down " + buttonName(b); };
    tile->onClick = [&] { events << "click"; };
    tile->onMouseUp = [&](Qt::MouseButton b) { events << "up " + buttonName(b); };
    window.show();
    GetParam().make(tile);
    EXPECT_EQ(events, GetParam().expected);
}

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
                                QTest::mouseClick(w, Qt::LeftButton, {}, kInside);
                                QTest::mouseDClick(w, Qt::LeftButton, {}, kInside);
                                QTest::mouseRelease(w, Qt::LeftButton, {}, kInside);
                            },
                            {"down L", "click", "up L", "down L", "up L"}},
                    Gesture{"DoubleClickFromThePlatform",
                            [](QWidget* w) {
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
    explicit FrameWindow(int hue) {
        resize(236, 273);
        for (const char* name : kNames) {
            auto* p = new tk::Picture(this);
            p->setObjectName(name);
            p->setPicture(filled({40, 30}, QColor::fromHsv(hue, 200, 200)));
            hue += 40;
        }
        auto* close = new tk::FlatButton(this);
        close->setObjectName("Close_B");
        close->setGlyph(filled({11, 11}, QColor::fromHsv(hue, 200, 200)));
    }
    tk::Picture* frame(const char* name) { return findChild<tk::Picture*>(name); }
    tk::FlatButton* closeButton() { return findChild<tk::FlatButton*>("Close_B"); }

    static constexpr const char* kNames[] = {"i_u", "i_l", "i_r", "i_d"};
};

QImage pixels(const QPixmap& pm) {
    return pm.toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(FrameCopies, DrawingOnEitherSideLeavesTheOtherAlone) {
    FrameWindow source(0);
    FrameWindow target(20);
    tk::copyFramePictures(source, target);
    tk::copyCloseGlyph(source, target);
    EXPECT_EQ(pixels(target.closeButton()->glyph()), pixels(source.closeButton()->glyph()));

    for (const char* name : FrameWindow::kNames) {
        SCOPED_TRACE(name);
        const QImage copied = pixels(source.frame(name)->picture());
        ASSERT_EQ(pixels(target.frame(name)->picture()), copied);

        source.frame(name)->canvas().textOut(2, 2, "Ab");
        ASSERT_NE(pixels(source.frame(name)->picture()), copied) << "the text was not drawn";
        EXPECT_EQ(pixels(target.frame(name)->picture()), copied);

        const QImage drawnSource = pixels(source.frame(name)->picture());
        target.frame(name)->canvas().textOut(5, 10, "Zy");
        ASSERT_NE(pixels(target.frame(name)->picture()), copied) << "the text was not drawn";
        EXPECT_EQ(pixels(source.frame(name)->picture()), drawnSource);
    }
}

TEST(FrameCopies, AMissingControlIsNamed) {
    FrameWindow source(0);
    tk::Window bare;
    try {
        tk::copyFramePictures(source, bare);
        FAIL() << "copied into a window without frame pictures";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("i_u"), std::string::npos) << e.what();
    }
    EXPECT_THROW(tk::copyCloseGlyph(source, bare), std::logic_error);
}

TEST(PictureCopy, PaintingOnTheGivenPixmapLeavesTheControlAlone) {
    tk::Picture picture;
    QPixmap pm = filled({30, 20}, Qt::blue);
    picture.setPicture(pm);
    {
        QPainter p(&pm);
        p.fillRect(0, 0, 30, 20, Qt::red);
    }
    EXPECT_EQ(pixels(picture.picture()), pixels(filled({30, 20}, Qt::blue)));
}

} // namespace
