#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <QWindow>
#include <functional>

#include "toolkit/flatbutton.h"
#include "toolkit/window.h"

namespace {

const QColor kGround(255, 0, 255);

// A 12 x 10 glyph: a magenta ground with a black cross, a white dot and a hole of ground colour.
QImage glyphImage() {
    QImage image(12, 10, QImage::Format_RGB32);
    image.fill(kGround);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawLine(1, 1, 10, 8);
    p.drawLine(1, 8, 10, 1);
    p.end();
    image.setPixelColor(3, 5, Qt::white);
    image.setPixelColor(5, 4, kGround);
    return image;
}

// What it shows is drawn from the glyph (see drawing_test.cpp); what it hands on is the glyph as
// stored, ground and all, and no later drawing on the source reaches it.
TEST(FlatButton, KeepsItsOwnCopyOfTheGlyphAsStored) {
    tk::FlatButton button;
    const QImage glyph = glyphImage();
    QPixmap source = QPixmap::fromImage(glyph);
    button.setGlyph(source);
    QPainter(&source).fillRect(source.rect(), Qt::green);

    EXPECT_EQ(button.glyph().toImage().convertToFormat(QImage::Format_RGB32), glyph);
    tk::FlatButton other;
    other.setGlyph(button.glyph());
    EXPECT_EQ(other.glyph().toImage().convertToFormat(QImage::Format_RGB32), glyph);
}

struct Press {
    const char* name;
    QPoint releaseAt;
    int clicks;
    friend void PrintTo(const Press& c, std::ostream* os) { *os << c.name; }
};

class FlatButtonClick : public testing::TestWithParam<Press> {};

TEST_P(FlatButtonClick, ClicksOnAReleaseOverIt) {
    tk::Window window;
    window.resize(100, 60);
    auto* button = new tk::FlatButton(&window);
    button->setGlyph(QPixmap::fromImage(glyphImage()));
    button->setGeometry(10, 10, 20, 20);
    int clicks = 0;
    QObject::connect(button, &tk::FlatButton::clicked, [&] { ++clicks; });
    window.show();
    QWindow* handle = window.windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(handle, GetParam().releaseAt);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, GetParam().releaseAt);
    EXPECT_EQ(clicks, GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(Release, FlatButtonClick,
                         testing::Values(Press{"Over", QPoint(25, 15), 1},
                                         Press{"Outside", QPoint(60, 40), 0}),
                         [](const testing::TestParamInfo<Press>& info) { return info.param.name; });

} // namespace
