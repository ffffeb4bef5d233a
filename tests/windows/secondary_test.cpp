// The About and results windows opened from the main window's strip, and what the three
// secondary windows share.

#include <QDesktopServices>
#include <QTest>
#include <QUrl>

#include "modalscript.h"
#include "toolkit/flatbutton.h"
#include "toolkit/label.h"
#include "windowstest.h"

namespace {

// Takes the place of the mail program for as long as it lives.
class MailCatcher : public QObject {
    Q_OBJECT
public:
    MailCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open"); }
    ~MailCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
    std::vector<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.push_back(url); }
};

using About = WindowsTest;

TEST_F(About, TheLogoAndTheAddressStartAMailAndTheWindowStaysOpen) {
    MailCatcher catcher;
    const Ui::TAbout& ui = about_->controls();
    const QString prefix = QStringLiteral("E-Mail: ");
    ASSERT_TRUE(ui.Label4->text().startsWith(prefix));
    const QUrl mail(QStringLiteral("mailto:") + ui.Label4->text().mid(prefix.size()));

    struct Target {
        QWidget* control;
        bool mails;
    };
    const std::vector<Target> targets = {
        {ui.ProgramIcon, true}, {ui.Label4, true},  {ui.ProductName, false},
        {ui.Version, false},    {ui.Label2, false}, {ui.Panel1, false},
    };
    bool stayedOpen = true;
    ModalScript script({[&](QWidget* m) {
        for (const Target& t : targets) {
            const std::size_t before = catcher.urls.size();
            QTest::mouseClick(t.control, Qt::LeftButton);
            QTest::qWait(20);
            EXPECT_EQ(catcher.urls.size(), before + (t.mails ? 1 : 0))
                << t.control->objectName().toStdString();
            stayedOpen = stayedOpen && about_->isVisible() && about_->isShownModally();
        }
        QTest::keyClick(keyTarget(m), Qt::Key_Return);
    }});
    QTest::mouseClick(main_->controls().SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(script.seen(), std::vector<QString>{"TAbout"});
    EXPECT_FALSE(script.timedOut());
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(catcher.urls, (std::vector<QUrl>{mail, mail}));
    EXPECT_FALSE(about_->isVisible());
}

TEST_F(About, TheSecondaryWindowsCopyTheFramesOfTheMainWindowAndTheTickOfTheResults) {
    const QImage tick = best_->controls().Close_B->glyph().toImage();
    ASSERT_FALSE(tick.isNull());
    EXPECT_EQ(about_->controls().Close_B->glyph().toImage(), tick);
    EXPECT_EQ(nameEntry_->controls().Close_B->glyph().toImage(), tick);
    const char* frames[] = {"i_u", "i_l", "i_r", "i_d"};
    for (QWidget* window : {static_cast<QWidget*>(best_), static_cast<QWidget*>(about_),
                            static_cast<QWidget*>(nameEntry_)}) {
        for (const char* name : frames) {
            const auto* own = main_->findChild<tk::Picture*>(QLatin1String(name));
            const auto* copy = window->findChild<tk::Picture*>(QLatin1String(name));
            ASSERT_TRUE(own && copy) << name;
            ASSERT_FALSE(own->picture().isNull()) << name;
            EXPECT_EQ(copy->picture().toImage(), own->picture().toImage())
                << window->metaObject()->className() << ' ' << name;
        }
    }
}

enum class Which { Results, About };

struct Secondary {
    const char* name;
    Which which;
    const char* className;
    int stripWidth;
};

void PrintTo(const Secondary& s, std::ostream* os) {
    *os << s.name;
}

class SecondaryWindow : public WindowsTest, public testing::WithParamInterface<Secondary> {
protected:
    void open() {
        const Ui::Tmain& ui = main_->controls();
        QTest::mouseClick(GetParam().which == Which::Results ? ui.SpeedButton3 : ui.SpeedButton2,
                          Qt::LeftButton);
    }
    tk::Window* window() const {
        return GetParam().which == Which::Results ? static_cast<tk::Window*>(best_) : about_;
    }
    tk::FlatButton* tick() const {
        return window()->findChild<tk::FlatButton*>(QStringLiteral("Close_B"));
    }
};

TEST_P(SecondaryWindow, EscapeLeavesItOpenWhileEnterAndTheTickCloseIt) {
    bool openAfterEscape = false;
    ModalScript script({[&](QWidget* m) {
                            QTest::keyClick(keyTarget(m), Qt::Key_Escape);
                            QTest::qWait(50);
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
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_P(SecondaryWindow, TheSecondsGoOnWhileItIsOpen) {
    click(movableTile());
    ASSERT_TRUE(main_->Timer1().enabled());
    QString atOpen, atClose;
    ModalScript script({[&](QWidget* m) {
        atOpen = sk();
        EXPECT_TRUE(QTest::qWaitFor([&] { return sk().toInt() >= atOpen.toInt() + 2; }, 6000));
        atClose = sk();
        QTest::keyClick(keyTarget(m), Qt::Key_Return);
    }});
    open();
    EXPECT_EQ(script.seen(), std::vector<QString>{GetParam().className});
    EXPECT_GE(atClose.toInt(), atOpen.toInt() + 2);
    EXPECT_TRUE(main_->Timer1().enabled());
}

TEST_P(SecondaryWindow, DragsByItsStripLeftOfTheTickOnlyAndReopensWhereLeft) {
    const int w = GetParam().stripWidth;
    QPoint opened, afterStrip, afterEdge;
    ModalScript script({[&](QWidget* m) {
        opened = m->pos();
        dragOn(m, QPoint(w - 1, 12), QPoint(-40, 30));
        EXPECT_TRUE(QTest::qWaitFor([&] { return m->pos() != opened; }, 2000));
        afterStrip = m->pos();
        dragOn(m, QPoint(w, 12), QPoint(-40, 30));
        QTest::qWait(50);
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
    EXPECT_EQ(reopened, afterStrip);
}

INSTANTIATE_TEST_SUITE_P(Windows, SecondaryWindow,
                         testing::Values(Secondary{"Results", Which::Results, "TF_Best", 227},
                                         Secondary{"About", Which::About, "TAbout", 267}),
                         [](const testing::TestParamInfo<Secondary>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(About, TheNameDialogCannotBeDragged) {
    QPoint opened, after;
    ModalScript script({[&](QWidget* m) {
        opened = m->pos();
        dragOn(m, QPoint(100, 12), QPoint(-40, 30));
        QTest::qWait(50);
        after = m->pos();
        QTest::keyClick(keyTarget(m), Qt::Key_Return);
    }});
    setTwoMovesFromSolved();
    click(15);
    click(16);
    EXPECT_EQ(script.seen(), (std::vector<QString>{"TForm3", "TF_Best"}));
    EXPECT_EQ(after, opened);
}

} // namespace

#include "secondary_test.moc"
