#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QVariant>
#include <QWindow>
#include <vector>

#include "modalscript.h"
#include "toolkit/fonts.h"
#include "toolkit/frame.h"
#include "toolkit/label.h"
#include "toolkit/nameedit.h"
#include "toolkit/picture.h"
#include "toolkit/window.h"

namespace {

// A dialog that records the keys that reach it, its showings, with an edit as its active control.
class KeyDialog : public tk::Dialog {
public:
    explicit KeyDialog(QWidget& owner)
        : tk::Dialog(owner), edit(new tk::NameEdit(this)), other(new tk::NameEdit(this)) {
        resize(150, 100);
        other->move(0, 50);
        setActiveControl(edit);
    }
    tk::NameEdit* edit;
    tk::NameEdit* other;
    std::vector<int> keys;
    int shown = 0;

protected:
    void FormKeyPress(QKeyEvent* event) override { keys.push_back(event->key()); }
    void FormShow() override { ++shown; }
};

TEST(Dialog, ExecReturnsOnceClosedModalOnlyMeanwhileAndTheWindowLivesOn) {
    tk::Window owner;
    auto* dialog = new KeyDialog(owner);
    QPointer<KeyDialog> alive(dialog);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        bool modalWhileShown = false;
        ModalScript driver({[&](QWidget* modal) {
            modalWhileShown = modal == dialog && dialog->isModal();
            dialog->close();
        }});
        dialog->exec();
        EXPECT_EQ(driver.seen().size(), 1u);
        EXPECT_FALSE(driver.timedOut());
        EXPECT_TRUE(modalWhileShown);
        processPending();
        ASSERT_FALSE(alive.isNull()) << "closing destroyed the window";
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(dialog->isModal());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// Escape closes no window of the program; Enter and the other keys that no control takes reach
// the window's handler.
TEST(Dialog, EscapeClosesNothingAndReachesNoHandler) {
    tk::Window owner;
    KeyDialog dialog(owner);
    bool stillShown = false;
    ModalScript driver({[&](QWidget* modal) {
        QTest::keyClick(keyTarget(modal), Qt::Key_Escape);
        QTest::keyClick(keyTarget(modal), Qt::Key_Return);
        processPending();
        stillShown = modal->isVisible() && dialog.isModal();
        dialog.close();
    }});
    dialog.exec();
    EXPECT_FALSE(driver.timedOut());
    EXPECT_TRUE(stillShown);
    EXPECT_EQ(dialog.keys, std::vector<int>{Qt::Key_Return});
}

TEST(Dialog, AKeyAControlTakesStaysWithItAndOneItLeavesComesUpToTheWindow) {
    tk::Window owner;
    KeyDialog dialog(owner);
    int editEnter = 0;
    QObject::connect(dialog.edit, &tk::NameEdit::returnPressed, [&] { ++editEnter; });
    dialog.show();
    QTest::keyClick(dialog.edit, Qt::Key_A);
    QTest::keyClick(dialog.edit, Qt::Key_Return);
    QTest::keyClick(dialog.edit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(dialog.edit->text(), QStringLiteral("a"));
    EXPECT_EQ(editEnter, 2);
    EXPECT_EQ(dialog.keys, (std::vector<int>{Qt::Key_Return, Qt::Key_Enter}));
}

TEST(Dialog, EachShowingRunsFormShowAndFocusesTheActiveControl) {
    tk::Window owner;
    KeyDialog dialog(owner);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        dialog.show();
        EXPECT_EQ(dialog.shown, round);
        EXPECT_EQ(dialog.focusWidget(), dialog.edit);
        dialog.other->setFocus();
        dialog.hide();
    }
}

// A window that counts the times it became the active window.
class CountingWindow : public tk::Window {
public:
    int activations = 0;

protected:
    void changeEvent(QEvent* event) override {
        tk::Window::changeEvent(event);
        // ActivationChange is sent on losing activation as well as on gaining it, so the active
        // window is checked to count gains alone.
        if (event->type() == QEvent::ActivationChange && QApplication::activeWindow() == this)
            ++activations;
    }
};

// A platform that activates the window a modal one blocks (a Wayland compositor on a click) must
// not leave the keys there: the modal window takes the activation back.
TEST(Dialog, AModalWindowTakesBackTheActivationGivenToTheWindowItBlocks) {
    CountingWindow owner;
    owner.resize(150, 100);
    owner.showFirst();
    processPending();
    KeyDialog modal(owner);
    int ownerActivations = 0;
    QWidget* active = nullptr;
    ModalScript driver({[&](QWidget* shown) {
        const int before = owner.activations;
        owner.activateWindow();
        processPending();
        ownerActivations = owner.activations - before;
        active = QApplication::activeWindow();
        // Where the platform says the keyboard is; a blocked window drops the key.
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        processPending();
        shown->close();
    }});
    modal.exec();
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(ownerActivations, 1) << "the platform did not activate the blocked window";
    EXPECT_EQ(active, &modal);
    EXPECT_EQ(modal.keys, std::vector<int>{Qt::Key_Return});
}

TEST(Dialog, OpensCentredTheFirstTimeAndWhereItWasLeftAfter) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    tk::Window owner;
    KeyDialog dialog(owner);
    dialog.show();
    EXPECT_EQ(dialog.geometry().center(), screen.center());
    dialog.hide();
    dialog.move(10, 20);
    dialog.show();
    EXPECT_EQ(dialog.pos(), QPoint(10, 20));
}

// An offset from the window's top left corner, and whether that point belongs to the strip.
struct StripPoint {
    int x;
    int y;
    bool inside;
};

class CaptionStrip : public testing::TestWithParam<int> {};

TEST_P(CaptionStrip, LeavesTheFirstColumnAndRowOutside) {
    const int w = GetParam();
    const QPoint topLeft(300, 200);
    // The strip spans x from 1 to w - 1 and y from 1 to 24. For a width of 149, x 148 is inside
    // and 149 is not. Column 0 and row 0 are outside, as are negative offsets.
    const StripPoint points[] = {{w - 1, 12, true}, {w, 12, false},  {0, 12, false},
                                 {1, 12, true},     {40, 0, false},  {40, 1, true},
                                 {40, 24, true},    {40, 25, false}, {-1, 12, false}};
    for (const StripPoint& p : points) {
        SCOPED_TRACE(testing::Message() << "x=" << p.x << " y=" << p.y);
        EXPECT_EQ(tk::inCaptionStrip(topLeft, topLeft + QPoint(p.x, p.y), w), p.inside);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, CaptionStrip, testing::Values(149, 227, 267));

// A picture that counts the mouse events that reach it, past any filter.
class CountingPicture : public tk::Picture {
public:
    using tk::Picture::Picture;
    int events = 0;

protected:
    // Counts before the base class handles the event, so the number does not depend on whether a
    // callback is set or runs.
    bool event(QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
            t == QEvent::MouseMove || t == QEvent::MouseButtonDblClick)
            ++events;
        return tk::Picture::event(event);
    }
};

// A window dragged by a strip 149 wide, covered by a picture.
class DragWindow : public tk::Window {
public:
    DragWindow() {
        resize(236, 273);
        strip = new CountingPicture(this);
        strip->setGeometry(0, 0, 236, 25);
        new tk::DragStrip(*this, 149);
    }
    CountingPicture* strip;
};

// Two separate flags are needed because a right press inside the strip neither moves the window
// nor reaches the picture.
struct Drag {
    const char* name;
    Qt::MouseButton button;
    QPoint pressAt;
    bool movesWindow;
    bool reachesChild;
    friend void PrintTo(const Drag& d, std::ostream* os) { *os << d.name; }
};

class CaptionDrag : public testing::TestWithParam<Drag> {};

TEST_P(CaptionDrag, OnlyALeftPressInTheStripDragsTheWindow) {
    const Drag& drag = GetParam();
    DragWindow window;
    window.move(100, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();
    int downs = 0;
    int ups = 0;
    QObject::connect(window.strip, &tk::Picture::mouseDown, [&] { ++downs; });
    QObject::connect(window.strip, &tk::Picture::mouseUp, [&] { ++ups; });

    const QPoint delta(37, 21);
    QTest::mousePress(window.strip, drag.button, {}, drag.pressAt);
    QTest::mouseMove(window.strip, drag.pressAt + delta);
    const QPoint afterMove = window.pos();
    // Released where the pointer is now, which is over the same spot if the window followed it.
    QTest::mouseRelease(window.strip, drag.button, {},
                        drag.movesWindow ? drag.pressAt : drag.pressAt + delta);

    const QPoint moved = drag.movesWindow ? start + delta : start;
    EXPECT_EQ(afterMove, moved);
    EXPECT_EQ(window.pos(), moved);
    const int seen = drag.reachesChild ? 1 : 0;
    EXPECT_EQ(window.strip->events, 3 * seen) << "press, move and release";
    EXPECT_EQ(downs, seen);
    EXPECT_EQ(ups, seen);
}

// The strip's last pixel is (148, 24), so a press there drags, while x 149 belongs to the picture.
// In the last case the press is at (40, 0) and the release at (77, 21), which is inside the strip,
// yet the picture still gets all three events.
INSTANTIATE_TEST_SUITE_P(
    Presses, CaptionDrag,
    testing::Values(Drag{"InsideTheStrip", Qt::LeftButton, QPoint(40, 10), true, false},
                    Drag{"LastPixelOfTheStrip", Qt::LeftButton, QPoint(148, 24), true, false},
                    Drag{"RightInsideTheStrip", Qt::RightButton, QPoint(40, 10), false, false},
                    Drag{"PastTheStripEnd", Qt::LeftButton, QPoint(149, 10), false, true},
                    Drag{"FirstColumn", Qt::LeftButton, QPoint(0, 10), false, true},
                    // Pressed outside, then released over the strip: the release is the control's.
                    Drag{"FirstRowIntoTheStrip", Qt::LeftButton, QPoint(40, 0), false, true}),
    [](const testing::TestParamInfo<Drag>& info) { return info.param.name; });

TEST(CaptionDrag, AControlAddedOnTheStripLaterGetsNoMouseEitherAndAnOwnedWindowKeepsItsOwn) {
    DragWindow window;
    window.move(100, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Added after the window is shown, and as a grandchild, so the drag cannot depend on a list of
    // controls gathered earlier or on direct children alone.
    auto* label = new CountingPicture(window.strip);
    label->setGeometry(30, 2, 50, 20);
    label->show();
    // A window owned by this one, with controls of its own under the same screen points.
    DragWindow owned;
    // The flags keep this a top-level window. It is declared after its parent and so is destroyed
    // first, which takes it off the parent's list of children before the parent deletes them.
    owned.setParent(&window, owned.windowFlags());
    owned.move(100, 80);
    owned.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owned));

    const QPoint start = window.pos();
    // Point (10, 10) of the label is (40, 12) of the window, inside the strip. The move to (40,
    // 30) shifts the window by (30, 20), after which (10, 10) is under the pointer again for the
    // release.
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(label, QPoint(40, 30));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(window.pos(), start + QPoint(30, 20));
    EXPECT_EQ(label->events, 0);
    // Both windows were placed at the same spot, so `start` serves for the owned one too. It must
    // not follow its owner's drag.
    EXPECT_EQ(owned.pos(), start);

    // The owned window handles its own strip: it moves by (5, 2), while its owner stays where the
    // first drag left it.
    QTest::mousePress(owned.strip, Qt::LeftButton, {}, QPoint(40, 10));
    QTest::mouseMove(owned.strip, QPoint(45, 12));
    QTest::mouseRelease(owned.strip, Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_EQ(owned.pos(), start + QPoint(5, 2));
    EXPECT_EQ(window.pos(), start + QPoint(30, 20));
    EXPECT_EQ(owned.strip->events, 0);
}

// Gives a size in points, as a layout does, so that the conversion to pixels has something to
// convert.
QFont stored(const char* family, int points, bool bold) {
    QFont f(QString::fromLatin1(family), points);
    f.setBold(bold);
    return f;
}

// A layout's Windows face asked for by name would send the font database searching for
// stand-ins; after the layout every font names the installed face, in pixels, and what a
// control leaves to its window still comes from the window.
TEST(Window, LayoutFontsBecomeInstalledFacesInPixels) {
    struct Case {
        const char* family;
        int points;
        bool bold;
        const char* face;
        int pixels;
        bool fixedPitch;
    };
    const Case cases[] = {
        {"MS Sans Serif", 12, true, "Liberation Sans", 16, false},
        {"Century Gothic", 16, true, "URW Gothic", 21, false},
        {"Lucida Console", 16, true, "Tlwg Mono", 21, true},
        {"Liberation Mono", 9, false, "Liberation Mono", 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        tk::Window window;
        window.setFont(stored("MS Sans Serif", 8, false));
        auto* own = new QLabel(&window);
        own->setFont(stored(c.family, c.points, c.bold));
        auto* inherits = new QLabel(&window);
        tk::finishLayout(window);

        EXPECT_EQ(window.font().family(), QStringLiteral("Liberation Sans"));
        EXPECT_EQ(window.font().pixelSize(), 11);
        // The family, with the foundry where the table names one.
        EXPECT_EQ(own->font().family().section(QStringLiteral(" ["), 0, 0).toStdString(), c.face);
        EXPECT_EQ(own->font().pixelSize(), c.pixels);
        EXPECT_EQ(own->font().bold(), c.bold);
        const QFontInfo shown(own->font());
        EXPECT_EQ(shown.family().section(QStringLiteral(" ["), 0, 0).toStdString(), c.face);
        EXPECT_EQ(shown.fixedPitch(), c.fixedPitch);
        EXPECT_FALSE(inherits->testAttribute(Qt::WA_SetFont));
        EXPECT_EQ(inherits->font(), window.font());
    }
}

// A self-sizing label, or a link, fits its text in the font it is shown in, however late that
// font came, and at once while it is on screen: the link as a label of its text would.
template <class Control> void fitsItsText() {
    tk::Window window;
    window.resize(300, 100);
    window.setFont(stored("MS Sans Serif", 8, false));
    auto* label = new Control(&window);
    label->setGeometry(10, 10, 3, 3);
    label->setFont(stored("MS Sans Serif", 10, true));
    label->setAutoSize(true);
    label->setCaption(QStringLiteral("Version 2.6 (Wj)"));
    tk::finishLayout(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QLabel same(label->text());
    same.setFont(label->font());
    EXPECT_EQ(label->size(), same.sizeHint());
    EXPECT_NE(label->size(), QSize(3, 3));

    label->setCaption(QStringLiteral("Version 2.6 and more"));
    QLabel longer(label->text());
    longer.setFont(label->font());
    EXPECT_EQ(label->size(), longer.sizeHint());
    EXPECT_EQ(label->pos(), QPoint(10, 10));

    auto* fixed = new Control(&window);
    fixed->setGeometry(10, 40, 30, 13);
    fixed->setCaption(QStringLiteral("a long text that does not fit"));
    fixed->show();
    EXPECT_EQ(fixed->size(), QSize(30, 13));
}

TEST(Label, FitsItsTextWhenShownAndAtOnceOnScreen) {
    fitsItsText<tk::Label>();
}

TEST(LinkLabel, FitsItsTextAsALabelWouldWhenShownAndAtOnceOnScreen) {
    fitsItsText<tk::LinkLabel>();
}

// Drawn over the window's ground as a label of the same text, font and colours would be.
TEST(LinkLabel, ShowsItsTextAsALabelDoes) {
    tk::Window window;
    window.resize(200, 60);
    QPalette colours = window.palette();
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::WindowText, Qt::blue);
    QLabel label(&window);
    tk::LinkLabel link(&window);
    for (QWidget* w : std::initializer_list<QWidget*>{&label, &link}) {
        w->setPalette(colours);
        w->setAutoFillBackground(true);
        w->setFont(stored("MS Sans Serif", 11, true));
        w->setGeometry(5, w == &label ? 5 : 30, 180, 20);
    }
    label.setText(QStringLiteral("E-Mail: Wj@q"));
    link.setText(label.text());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(link.grab().toImage(), label.grab().toImage());
}

} // namespace
