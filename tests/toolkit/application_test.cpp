/*
 * Checks the toolkit's application layer: the wording of error messages, the test for a usable
 * display, the error box, and the environment left to child programs. The box tests share one
 * path: a handler throws, the toolkit turns the exception into a message box, and a ModalScript
 * step copies what the box shows into a BoxSeen and closes it. The script must therefore exist
 * before the code that throws runs. The environment tests change process-wide variables, so they
 * put them back or run in a child process.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <stdexcept>

#include "modalscript.h"
#include "toolkit/application.h"
#include "toolkit/flatbutton.h"
#include "toolkit/nameedit.h"
#include "toolkit/picture.h"
#include "toolkit/stringgrid.h"
#include "toolkit/window.h"

namespace {

struct ErrorTextCase {
    const char* name;
    QString message;
    QString shown;
    // GoogleTest finds this by argument lookup and prints the case's name in a failure instead of
    // the struct's raw bytes.
    friend void PrintTo(const ErrorTextCase& c, std::ostream* os) { *os << c.name; }
};

class ErrorText : public testing::TestWithParam<ErrorTextCase> {};

// The rule looks at the last character alone and compares it with the period (0x2E). Hyphen
// (0x2D), comma and space sort before it and get nothing, while slash (0x2F), digits and letters
// sort after it, so "a/" becomes "a/.". A message already ending in a period, or an empty one,
// stays as it is.
TEST_P(ErrorText, AddsAPeriodOnlyAfterCharactersSortingAfterIt) {
    EXPECT_EQ(tk::Application::errorText(GetParam().message), GetParam().shown);
}

// The lambda makes each case's name part of the test's name, so names have to be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorText,
    testing::Values(ErrorTextCase{"Letter", "Disk full", "Disk full."},
                    ErrorTextCase{"Period", "ends.", "ends."}, ErrorTextCase{"Empty", "", ""},
                    ErrorTextCase{"Comma", "one,", "one,"}, ErrorTextCase{"Space", "gap ", "gap "},
                    ErrorTextCase{"Hyphen", "pre-", "pre-"},
                    ErrorTextCase{"Digit", "code 5", "code 5."},
                    ErrorTextCase{"Slash", "a/", "a/."},
                    ErrorTextCase{"Cyrillic", QString::fromUtf8("Ошибка"),
                                  QString::fromUtf8("Ошибка.")}),
    [](const testing::TestParamInfo<ErrorTextCase>& info) { return info.param.name; });

// The environment of one start: each variable's value, or nullptr for unset.
struct DisplayCase {
    const char* name;
    const char* platform;
    const char* display;
    const char* waylandDisplay;
    bool found;
    friend void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }
};

class DisplayFound : public testing::TestWithParam<DisplayCase> {
protected:
    void SetUp() override {
        // Saved before anything is changed. The flag is kept beside the value because qgetenv
        // returns an empty array both for an unset variable and for one set to nothing.
        for (const char* name : kNames)
            saved_.emplace_back(qgetenv(name), qEnvironmentVariableIsSet(name));
        const DisplayCase& c = GetParam();
        set("QT_QPA_PLATFORM", c.platform);
        set("DISPLAY", c.display);
        set("WAYLAND_DISPLAY", c.waylandDisplay);
    }
    void TearDown() override {
        // saved_ was filled in the order of kNames, so one index serves both. A variable that was
        // unset is removed again, not left behind as empty.
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            if (saved_[i].second)
                qputenv(kNames[i], saved_[i].first);
            else
                qunsetenv(kNames[i]);
        }
    }

private:
    // A null value removes the variable and "" sets it to empty; the cases need both states.
    static void set(const char* name, const char* value) {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    static constexpr const char* kNames[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::pair<QByteArray, bool>> saved_;
};

TEST_P(DisplayFound, OnlyADesktopPlatformWithoutDisplayHasNone) {
    EXPECT_EQ(tk::Application::displayFound(), GetParam().found);
}

// An empty variable counts like an unset one, as BothEmpty and EmptyPlatform show. Naming xcb or
// wayland does not replace a display, whereas offscreen needs none.
INSTANTIATE_TEST_SUITE_P(
    Environments, DisplayFound,
    testing::Values(DisplayCase{"X11", nullptr, ":0", nullptr, true},
                    DisplayCase{"Wayland", nullptr, nullptr, "wayland-0", true},
                    DisplayCase{"Neither", nullptr, nullptr, nullptr, false},
                    DisplayCase{"BothEmpty", nullptr, "", "", false},
                    DisplayCase{"EmptyPlatform", "", nullptr, nullptr, false},
                    DisplayCase{"XcbChosen", "xcb", nullptr, nullptr, false},
                    DisplayCase{"WaylandChosen", "wayland", nullptr, nullptr, false},
                    DisplayCase{"XcbWithDisplay", "xcb", ":1", nullptr, true},
                    DisplayCase{"Offscreen", "offscreen", nullptr, nullptr, true}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

// The defaults match no proper error box, so a box that was never read fails the checks.
struct BoxSeen {
    bool critical = false;
    int buttons = 0;
    bool okButton = false;
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
};

// Reads the message box that is modal now, then dismisses it.
std::function<void(QWidget*)> readBox(BoxSeen& seen) {
    // Holds a reference to seen, which must outlive the script; the tests declare the BoxSeen
    // first for that reason.
    return [&seen](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.critical = box->icon() == QMessageBox::Critical;
            seen.buttons = static_cast<int>(box->buttons().size());
            seen.okButton = box->button(QMessageBox::Ok) != nullptr;
            seen.caption = box->windowTitle();
            seen.text = box->text();
            seen.format = box->textFormat();
        }
        // Closed even when it is no message box, since otherwise its event loop would run on until
        // the watchdog.
        ModalScript::close(modal);
    };
}

TEST(ShowError, ShowsAPlainTextStopBoxCaptionedWithTheTitle) {
    BoxSeen seen;
    ModalScript driver({readBox(seen)});
    tk::Application::instance()->showError(QStringLiteral("<b>x</b> failed"));
    ASSERT_TRUE(!driver.seen().empty()) << "no modal box appeared";
    EXPECT_FALSE(driver.timedOut());
    EXPECT_TRUE(seen.critical);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_TRUE(seen.okButton);
    EXPECT_EQ(seen.caption, QStringLiteral("Tamlo 2.4"));
    // The tags come back as typed, and the period is added because "d" sorts after it.
    EXPECT_EQ(seen.text, QStringLiteral("<b>x</b> failed."));
    EXPECT_EQ(seen.format, Qt::PlainText);
}

// Each place where the toolkit calls a handler, with a handler that throws, and the input that
// reaches it.
struct HandlerSite {
    const char* name;
    std::function<void(tk::Window& window)> run;
    friend void PrintTo(const HandlerSite& s, std::ostream* os) { *os << s.name; }
};

[[noreturn]] void jam() {
    throw std::runtime_error("Jammed");
}

class ThrowingKeys : public tk::Dialog {
public:
    using tk::Dialog::Dialog;

protected:
    void FormKeyPress(QKeyEvent*) override { jam(); }
    // Throws on request only, so that the DialogKey case can show its dialog without raising a box
    // before the key arrives.
    void FormShow() override {
        if (jamShown)
            jam();
    }

public:
    bool jamShown = false;
};

class ThrowingCreation : public tk::Window {
public:
    void FormCreate() override { jam(); }
};

// Handlers that throw, of a window that is not there.
class Handlers : public QObject {
public:
    using QObject::QObject;
    void Close_BClick() { jam(); }
    void Ie2MouseDown(Qt::MouseButton) { jam(); }
};

// The window owns the new control. It needs its own show() because a child added to a window
// already visible stays hidden.
template <class W> W* made(tk::Window& window) {
    auto* w = new W(&window);
    w->resize(60, 30);
    w->show();
    return w;
}

class HandlerError : public testing::TestWithParam<HandlerSite> {};

TEST_P(HandlerError, ShowsTheBoxWhereTheToolkitCallsItAndTheProgramGoesOn) {
    tk::Window window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    BoxSeen seen;
    ModalScript script({readBox(seen)});
    GetParam().run(window);
    // Some sites may raise the box only once events are handled, so this runs the event loop for
    // up to two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !script.seen().empty(); }, 2000)) << "no error box";
    EXPECT_EQ(script.seen(), std::vector<QString>{"QMessageBox"});
    EXPECT_EQ(seen.text, QStringLiteral("Jammed."));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(script.timedOut());
}

INSTANTIATE_TEST_SUITE_P(
    Sites, HandlerError,
    testing::Values(
        // As the windows connect their handlers to their controls' signals.
        HandlerSite{"ClickHandler",
                    [](tk::Window& w) {
                        auto* button = made<tk::FlatButton>(w);
                        auto* handlers = new Handlers(&w);
                        // Qt does not support exceptions leaving a slot, so the handler is
                        // connected through the tk::handler wrapper, not directly.
                        QObject::connect(button, &tk::FlatButton::clicked, handlers,
                                         tk::handler(handlers, &Handlers::Close_BClick));
                        QTest::mouseClick(button, Qt::LeftButton);
                    }},
        HandlerSite{"PressHandler",
                    [](tk::Window& w) {
                        auto* cell = made<tk::Picture>(w);
                        auto* handlers = new Handlers(&w);
                        QObject::connect(cell, &tk::Picture::mouseDown, handlers,
                                         tk::handler(handlers, &Handlers::Ie2MouseDown));
                        QTest::mouseClick(cell, Qt::RightButton);
                    }},
        HandlerSite{"DialogKey",
                    [](tk::Window& w) {
                        auto* keys = new ThrowingKeys(w);
                        keys->show();
                        QTest::keyClick(keys, Qt::Key_Return);
                    }},
        HandlerSite{"DialogShown",
                    [](tk::Window& w) {
                        auto* shown = new ThrowingKeys(w);
                        // Has to be set before show(), which leads to FormShow.
                        shown->jamShown = true;
                        shown->show();
                    }},
        HandlerSite{"Created",
                    [](tk::Window&) {
                        // Owned by the test's window would make it the main window; delete it.
                        delete tk::Application::instance()->createWindow<ThrowingCreation>();
                    }}),
    [](const testing::TestParamInfo<HandlerSite>& info) { return info.param.name; });

TEST(Guarded, AnExceptionOfNoStandardTypeStillEndsInTheBox) {
    BoxSeen seen;
    ModalScript script({readBox(seen)});
    // An int has no what() to quote, hence the fixed text. The box has been met by the time
    // guarded returns, so nothing waits here.
    tk::guarded([] { throw 42; });
    EXPECT_EQ(script.seen(), std::vector<QString>{"QMessageBox"});
    EXPECT_EQ(seen.text, QStringLiteral("Unknown error."));
}

} // namespace

namespace {

// By the time windows exist the variable is the player's again: set if and as the player set it
// (the test's own parent passes that value on in TAMLO_PLAYER_NO_MITSHM), else unset, so that the
// programs the game starts inherit only what the player chose.
TEST(NoShm, OnlyThePlayersOwnSettingIsLeftForTheProgramsTheGameStarts) {
    // Set or unset is compared apart from the value, because the next check alone would take an
    // empty variable for an unset one.
    EXPECT_EQ(qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"),
              qEnvironmentVariableIsSet("TAMLO_PLAYER_NO_MITSHM"));
    EXPECT_EQ(qgetenv("QT_XCB_NO_MITSHM"), qgetenv("TAMLO_PLAYER_NO_MITSHM"));
}

TEST(NoShm, APlayersOwnSettingIsKept) {
    // The setting is dealt with before windows exist, too early for this running process, so the
    // test starts its own program again with the variable set.
    QProcess self;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_XCB_NO_MITSHM"), QStringLiteral("0"));
    env.insert(QStringLiteral("TAMLO_PLAYER_NO_MITSHM"), QStringLiteral("0"));
    self.setProcessEnvironment(env);
    // The filter picks only the test above; without it the child would run this test too and start
    // further children.
    self.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=NoShm.OnlyThePlayers*")});
    ASSERT_TRUE(self.waitForFinished(30000));
    const QByteArray report = self.readAllStandardOutput();
    EXPECT_EQ(self.exitCode(), 0) << report.toStdString();
    // A filter that matches nothing also exits with 0, so the report must show that one test
    // really ran.
    EXPECT_TRUE(report.contains("[  PASSED  ] 1 test")) << report.toStdString();
}

} // namespace
