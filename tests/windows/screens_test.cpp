// The pictures on two screens of scales 1 and 2 (the offscreen platform's screens of
// two_screens.json): each window shows them in the size for the screen it is on.

#include <QScreen>
#include <QTest>
#include <QWindow>

#include "modalscript.h"
#include "toolkit/flatbutton.h"
#include "windowstest.h"

namespace {

using TwoScreens = WindowsTest;

// A pixmap carries the ratio it was made for, so this tells which size of picture is in use
// without comparing pixels.
qreal scaleOf(const tk::Picture& picture) {
    return picture.picture().devicePixelRatio();
}

qreal scaleOf(const tk::FlatButton& button) {
    return button.glyph().devicePixelRatio();
}

// Positions count from 1 while the array counts from 0: a 0 at index 15 gives position 16. Without
// any 0 the result would be one past the last cell.
game::position emptyCell(const BoardValues& values) {
    return static_cast<game::position>(std::find(values.begin(), values.end(), 0) -
                                       values.begin()) +
           1;
}

TEST_F(TwoScreens, AWindowMovedToAScreenOfScale2ShowsItsPicturesTwiceAsLargeAndTheOthersDoNot) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        GTEST_SKIP() << "needs the two screens of two_screens.json";
    QScreen* two = screens.at(1);
    ASSERT_EQ(two->devicePixelRatio(), 2.0);
    ASSERT_EQ(main_->screen(), screens.at(0));
    const game::position empty = emptyCell(board());
    EXPECT_EQ(scaleOf(*cellAt(empty)), 1.0);
    EXPECT_EQ(scaleOf(*ui().i_u), 1.0);
    EXPECT_EQ(scaleOf(*ui().Close_B), 1.0);

    // Both calls are used: the window is assigned to the second screen and then placed within that
    // screen's area.
    main_->windowHandle()->setScreen(two);
    main_->move(two->geometry().topLeft() + QPoint(20, 20));
    // A platform that keeps the old ratio cannot show the behaviour, so the test is skipped rather
    // than failed.
    if (!QTest::qWaitFor([&] { return main_->devicePixelRatioF() == 2.0; }, 10000))
        GTEST_SKIP() << "this Qt's offscreen windows do not take the scale of their screen";
    // The new faces may arrive some time after the ratio changes, hence the second, longer wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scaleOf(*cellAt(empty)) == 2.0; }, 60000))
        << "the cells kept the faces for scale 1";
    for (game::position p = 1; p <= game::kCells; ++p)
        EXPECT_EQ(scaleOf(*cellAt(p)), 2.0) << p;
    EXPECT_TRUE(showsBareFace(empty, Face::Empty));
    for (const tk::Picture* picture : {ui().i_u, ui().Image3, ui().i_l, ui().i_r, ui().i_d})
        EXPECT_EQ(scaleOf(*picture), 2.0) << picture->objectName().toStdString();
    EXPECT_EQ(scaleOf(*ui().Close_B), 2.0);
    EXPECT_EQ(scaleOf(*ui().SpeedButton1), 2.0);

    // The results window opens centred on the first screen, in that screen's sizes, and takes
    // the other sizes when it moves over to the second.
    const Ui::TF_Best& results = WindowProbe::ui(*best_);
    // Measured inside the script, while the window is open, and compared after it has closed.
    qreal frameThere = 0, tickThere = 0, frameMoved = 0;
    ModalScript script({[&](QWidget* m) {
        frameThere = scaleOf(*results.i_u);
        tickThere = scaleOf(*results.Close_B);
        m->windowHandle()->setScreen(two);
        m->move(two->geometry().topLeft() + QPoint(300, 20));
        (void)QTest::qWaitFor([&] { return scaleOf(*results.i_u) == 2.0; }, 60000);
        // Read whether or not the wait succeeded, so a timeout shows up as a wrong value in the
        // last check.
        frameMoved = scaleOf(*results.i_u);
        ModalScript::close(m);
    }});
    QTest::mouseClick(ui().SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(script.seen(), std::vector<QString>{"TF_Best"});
    EXPECT_EQ(frameThere, 1.0);
    EXPECT_EQ(tickThere, 1.0);
    EXPECT_EQ(frameMoved, 2.0);
}

} // namespace
