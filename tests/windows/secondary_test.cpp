// The About and results windows opened from the main window's strip, and what the three
// secondary windows share.

#include <QDesktopServices>
#include <QTest>
#include <QUrl>

#include "modalscript.h"
#include "toolkit/flatbutton.h"
#include "toolkit/frame.h"
#include "toolkit/label.h"
#include "windowstest.h"

namespace {

// Takes the place of the mail program for as long as it lives.
class MailCatcher : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by the slot's name, so the string has to match open() below, and the
    // class needs Q_OBJECT and the moc include at the end.
    MailCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open"); }
    // Without this Qt would keep an entry for an object that is gone, and later mailto links would
    // not reach the normal handler.
    ~MailCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
    std::vector<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.push_back(url); }
};

using About = WindowsTest;

// Typed at what has the focus in the window, as the keyboard would deliver it.
void typeKey(QWidget* window, Qt::Key key) {
    // The target is looked up again for each key, because Tab and Backtab move the focus between
    // calls.
    QTest::keyClick(keyTarget(window), key);
    processPending();
}

// Records the focus after each Tab: the tick, the logo, the e-mail line, the tick again, then one
// step back to the e-mail line. The keys that follow depend on that position, so a change in tab
// order also changes what Space acts on.
TEST_F(About, KeysReachItsControlsSpaceMailsEnterClosesFromAnyEscapeNothing) {
    MailCatcher catcher;
    const Ui::TAbout& about = WindowProbe::ui(*about_);
    std::vector<QWidget*> focused;
    bool openAfterEscape = false;
    ModalScript script({[&](QWidget* m) {
        focused.push_back(m->focusWidget());
        // Three controls take the focus, so three Tabs come back to the first and prove that the
        // chain is closed.
        for (int i = 0; i < 3; ++i) {
            typeKey(m, Qt::Key_Tab);
            focused.push_back(m->focusWidget());
        }
        typeKey(m, Qt::Key_Backtab);
        focused.push_back(m->focusWidget());
        typeKey(m, Qt::Key_Space); // on the e-mail line
        typeKey(m, Qt::Key_Backtab);
        typeKey(m, Qt::Key_Space); // on the logo
        typeKey(m, Qt::Key_Escape);
        // Has to be sampled here, since the window is closed by the time the script is checked.
        openAfterEscape = about_->isVisible() && about_->isModal();
        typeKey(m, Qt::Key_Return); // on the logo: closes, mails nothing
    }});
    // The About button from the keyboard: Enter on it.
    ui().SpeedButton2->setFocus();
    // Does not return until the About window has closed, because the window runs its modal loop
    // inside this key press. The script must therefore be in place before it.
    typeKey(main_, Qt::Key_Return);
    EXPECT_EQ(script.seen(), std::vector<QString>{"TAbout"});
    EXPECT_FALSE(script.timedOut());
    const std::vector<QWidget*> expected = {about.Close_B, about.ProgramIcon, about.Label4,
                                            about.Close_B, about.Label4};
    EXPECT_EQ(focused, expected);
    EXPECT_TRUE(openAfterEscape);
    // Two, not three: the final Enter was pressed with the focus on the logo and must not start a
    // mail.
    EXPECT_EQ(catcher.urls.size(), 2u) << "Space on the e-mail line and on the logo";
    EXPECT_FALSE(about_->isVisible());
}

TEST_F(About, TheLogoAndTheAddressStartAMailAndTheWindowStaysOpen) {
    MailCatcher catcher;
    const Ui::TAbout& about = WindowProbe::ui(*about_);
    const QString prefix = QStringLiteral("E-Mail: ");
    ASSERT_TRUE(about.Label4->text().startsWith(prefix));
    // The expected link is built from the label's own text after the prefix, so the test follows
    // the label if the address changes.
    const QUrl mail(QStringLiteral("mailto:") + about.Label4->text().mid(prefix.size()));

    struct Target {
        QWidget* control;
        bool mails;
    };
    // The controls marked false are clicked as well, to show that a click elsewhere in the window
    // starts no mail.
    const std::vector<Target> targets = {
        {about.ProgramIcon, true}, {about.Label4, true},  {about.ProductName, false},
        {about.Version, false},    {about.Label2, false}, {about.Panel1, false},
    };
    bool stayedOpen = true;
    ModalScript script({[&](QWidget* m) {
        for (const Target& t : targets) {
            // Comparing with the count before each click ties a missing or extra mail to the
            // control that caused it.
            const std::size_t before = catcher.urls.size();
            QTest::mouseClick(t.control, Qt::LeftButton);
            processPending();
            EXPECT_EQ(catcher.urls.size(), before + (t.mails ? 1 : 0))
                << t.control->objectName().toStdString();
            // Accumulates over all the clicks, so closing after any one of them makes the final
            // check fail.
            stayedOpen = stayedOpen && about_->isVisible() && about_->isModal();
        }
        QTest::keyClick(keyTarget(m), Qt::Key_Return);
    }});
    QTest::mouseClick(ui().SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(script.seen(), std::vector<QString>{"TAbout"});
    EXPECT_FALSE(script.timedOut());
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(catcher.urls, (std::vector<QUrl>{mail, mail}));
    EXPECT_FALSE(about_->isVisible());
}

TEST_F(About, TheSecondaryWindowsCopyTheFramesOfTheMainWindowAndTheTickOfTheResults) {
    const QImage tick = WindowProbe::ui(*best_).Close_B->glyph().toImage();
    // Two null images compare equal, so without this the comparisons below could pass with no
    // picture at all.
    ASSERT_FALSE(tick.isNull());
    EXPECT_EQ(WindowProbe::ui(*about_).Close_B->glyph().toImage(), tick);
    EXPECT_EQ(WindowProbe::ui(*nameEntry_).Close_B->glyph().toImage(), tick);
    const tk::Frame own = main_->frame();
    // In the same order as the window names below, since both arrays are read with one index.
    const tk::Frame copies[] = {tk::frameOf(WindowProbe::ui(*best_)),
                                tk::frameOf(WindowProbe::ui(*about_)),
                                tk::frameOf(WindowProbe::ui(*nameEntry_))};
    const char* windows[] = {"TF_Best", "TAbout", "TForm3"};
    for (std::size_t i = 0; i < std::size(copies); ++i) {
        SCOPED_TRACE(windows[i]);
        const tk::Frame& copy = copies[i];
        const std::pair<const tk::Picture*, const tk::Picture*> pairs[] = {
            {own.i_u, copy.i_u}, {own.i_l, copy.i_l}, {own.i_r, copy.i_r}, {own.i_d, copy.i_d}};
        for (const auto& [from, to] : pairs) {
            ASSERT_FALSE(from->picture().isNull()) << from->objectName().toStdString();
            // Compares pixels, which holds whether the windows share one picture or keep copies of
            // it.
            EXPECT_EQ(to->picture().toImage(), from->picture().toImage())
                << to->objectName().toStdString();
        }
    }
}

// Checks fixed geometry, window by window. The four frame pieces have to meet without gaps: top
// and bottom span the full width, and the sides fill the height between them.
TEST_F(About, EveryWindowLaysItsFrameAlongItsEdges) {
    struct Layout {
        const char* window;
        tk::Frame frame;
        // The control that fills the space within the frame, or null when the window has no single
        // one.
        QWidget* inside;
        QSize size;
        QRect u, l, r, d, in;
    };
    const Ui::Tmain& m = ui();
    // The results window as an example: 260 wide and 233 high, with a top of 25 and a bottom of
    // 15, leaves 233 - 25 - 15 = 193 for the sides and the grid. The right side starts at 260 - 18
    // = 242, and the grid is 260 - 2 * 18 = 224 wide. In the main window the sides begin lower, at
    // 25 + 33 = 58, below Image3.
    const Layout layouts[] = {
        {"main",
         main_->frame(),
         m.Image3,
         {236, 273},
         {0, 0, 236, 25},
         {0, 58, 18, 200},
         {218, 58, 18, 200},
         {0, 258, 236, 15},
         {0, 25, 236, 33}},
        {"results",
         tk::frameOf(WindowProbe::ui(*best_)),
         WindowProbe::ui(*best_).list,
         {260, 233},
         {0, 0, 260, 25},
         {0, 25, 18, 193},
         {242, 25, 18, 193},
         {0, 218, 260, 15},
         {18, 25, 224, 193}},
        {"About",
         tk::frameOf(WindowProbe::ui(*about_)),
         WindowProbe::ui(*about_).Panel1,
         {298, 219},
         {0, 0, 298, 25},
         {0, 25, 18, 179},
         {280, 25, 18, 179},
         {0, 204, 298, 15},
         {18, 25, 262, 179}},
        {"name entry",
         tk::frameOf(WindowProbe::ui(*nameEntry_)),
         nullptr,
         {222, 61},
         {0, 0, 222, 25},
         {0, 25, 18, 21},
         {204, 25, 18, 21},
         {0, 46, 222, 15},
         {}},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.window);
        EXPECT_EQ(l.frame.i_u->window()->size(), l.size);
        EXPECT_EQ(l.frame.i_u->geometry(), l.u);
        EXPECT_EQ(l.frame.i_l->geometry(), l.l);
        EXPECT_EQ(l.frame.i_r->geometry(), l.r);
        EXPECT_EQ(l.frame.i_d->geometry(), l.d);
        if (l.inside) {
            EXPECT_EQ(l.inside->geometry(), l.in);
        }
    }
}

enum class Which { Results, About };

struct Secondary {
    const char* name;
    Which which;
    const char* className;
    // The first x, counted from the window's left edge, at which a drag no longer moves the
    // window.
    int stripWidth;
};

void PrintTo(const Secondary& s, std::ostream* os) {
    *os << s.name;
}

// Runs the same tests on both windows: the helpers below choose the button, the dialog and the
// tick from the parameter, so the tests need not know which window they have.
class SecondaryWindow : public WindowsTest, public testing::WithParamInterface<Secondary> {
protected:
    // The click returns after the window has closed again, so each test has to create the script
    // that closes it first.
    void open() {
        QTest::mouseClick(GetParam().which == Which::Results ? ui().SpeedButton3
                                                             : ui().SpeedButton2,
                          Qt::LeftButton);
    }
    tk::Dialog* window() const {
        // The two dialog classes are different types, and the conditional operator needs a common
        // one. Casting one pointer to the base lets the other convert to it.
        return GetParam().which == Which::Results ? static_cast<tk::Dialog*>(best_) : about_;
    }
    tk::FlatButton* tick() const {
        return GetParam().which == Which::Results ? WindowProbe::ui(*best_).Close_B
                                                  : WindowProbe::ui(*about_).Close_B;
    }
};

TEST_P(SecondaryWindow, EscapeLeavesItOpenWhileEnterAndTheTickCloseIt) {
    bool openAfterEscape = false;
    // Two steps for two openings: the first tries Escape and then closes with Enter, the second
    // closes with the tick.
    ModalScript script({[&](QWidget* m) {
                            QTest::keyClick(keyTarget(m), Qt::Key_Escape);
                            processPending();
                            openAfterEscape = m->isVisible();
                            QTest::keyClick(keyTarget(m), Qt::Key_Return);
                        },
                        [&](QWidget*) { QTest::mouseClick(tick(), Qt::LeftButton); }});
    open();
    EXPECT_TRUE(openAfterEscape);
    EXPECT_FALSE(window()->isVisible());
    open();
    EXPECT_FALSE(window()->isVisible());
    EXPECT_EQ(script.seen(), (std::vector<QString>{GetParam().className, GetParam().className}));
    EXPECT_FALSE(script.timedOut());
    // Nothing modal may be left behind, or the main window would no longer take input.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_P(SecondaryWindow, TheSecondsGoOnWhileItIsOpen) {
    click(movableTile());
    ASSERT_TRUE(timer_->enabled());
    // Stops halfway through a second on purpose. The totals are 1500 ms at opening, showing 1,
    // then 3500 ms, showing 3. The last 500 ms complete the fourth second only if the half second
    // from before was kept.
    timer_->advance(1500);
    QString atOpen, atClose;
    bool runningWhileOpen = false;
    ModalScript script({[&](QWidget* m) {
        atOpen = sk();
        runningWhileOpen = timer_->enabled();
        timer_->advance(2000);
        atClose = sk();
        QTest::keyClick(keyTarget(m), Qt::Key_Return);
    }});
    open();
    EXPECT_EQ(script.seen(), std::vector<QString>{GetParam().className});
    EXPECT_TRUE(runningWhileOpen);
    EXPECT_EQ(atOpen, QStringLiteral("1"));
    EXPECT_EQ(atClose, QStringLiteral("3"));
    EXPECT_TRUE(timer_->enabled());
    timer_->advance(500);
    EXPECT_EQ(sk(), QStringLiteral("4")) << "opening the window restarted the period";
}

TEST_P(SecondaryWindow, DragsByItsStripLeftOfTheTickOnlyAndReopensWhereLeft) {
    const int w = GetParam().stripWidth;
    QPoint opened, afterStrip, afterEdge;
    ModalScript script({[&](QWidget* m) {
        opened = m->pos();
        // The last pixel that still drags. Together with the drag from x = w below, this pins the
        // edge of the strip to the pixel.
        dragOn(m, QPoint(w - 1, 12), QPoint(-40, 30));
        EXPECT_TRUE(QTest::qWaitFor([&] { return m->pos() != opened; }, 2000));
        afterStrip = m->pos();
        dragOn(m, QPoint(w, 12), QPoint(-40, 30));
        // No movement is expected, so there is nothing to wait for; pending events are run so that
        // a wrong move would show.
        processPending();
        afterEdge = m->pos();
        QTest::keyClick(keyTarget(m), Qt::Key_Return);
    }});
    open();
    EXPECT_EQ(script.seen(), std::vector<QString>{GetParam().className});
    EXPECT_EQ(afterStrip, opened + QPoint(-40, 30));
    EXPECT_EQ(afterEdge, afterStrip);
    // Shown again, it is where it was left.
    QPoint reopened;
    ModalScript again({[&](QWidget* m) {
        reopened = m->pos();
        QTest::keyClick(keyTarget(m), Qt::Key_Return);
    }});
    open();
    // Compared with the position after the first drag, which the second attempt must not have
    // changed.
    EXPECT_EQ(reopened, afterStrip);
}

INSTANTIATE_TEST_SUITE_P(Windows, SecondaryWindow,
                         testing::Values(Secondary{"Results", Which::Results, "TF_Best", 227},
                                         Secondary{"About", Which::About, "TAbout", 267}),
                         [](const testing::TestParamInfo<Secondary>& info) {
                             return std::string(info.param.name);
                         });

// Goes through a win, because that is how this dialog opens. The drag starts at (100, 12), inside
// its 25-pixel top piece, at a height where the other two windows can be dragged.
TEST_F(About, TheNameDialogCannotBeDragged) {
    QPoint opened, after;
    ModalScript script({[&](QWidget* m) {
        opened = m->pos();
        dragOn(m, QPoint(100, 12), QPoint(-40, 30));
        processPending();
        after = m->pos();
        QTest::keyClick(keyTarget(m), Qt::Key_Return);
    }});
    winInTwoMoves();
    EXPECT_EQ(script.seen(), (std::vector<QString>{"TForm3", "TF_Best"}));
    EXPECT_EQ(after, opened);
}

} // namespace

#include "secondary_test.moc"
