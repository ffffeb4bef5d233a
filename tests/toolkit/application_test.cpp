#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <stdexcept>

#include "modalscript.h"
#include "toolkit/application.h"
#include "toolkit/picture.h"
#include "toolkit/window.h"

namespace {

struct ErrorTextCase {
    const char* name;
    QString message;
    QString shown;
    friend void PrintTo(const ErrorTextCase& c, std::ostream* os) { *os << c.name; }
};

class ErrorText : public testing::TestWithParam<ErrorTextCase> {};

TEST_P(ErrorText, AddsAPeriodOnlyAfterCharactersSortingAfterIt) {
    EXPECT_EQ(tk::Application::errorText(GetParam().message), GetParam().shown);
}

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
    return [&seen](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.critical = box->icon() == QMessageBox::Critical;
            seen.buttons = static_cast<int>(box->buttons().size());
            seen.okButton = box->button(QMessageBox::Ok) != nullptr;
            seen.caption = box->windowTitle();
            seen.text = box->text();
            seen.format = box->textFormat();
        }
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
    EXPECT_EQ(seen.text, QStringLiteral("<b>x</b> failed."));
    EXPECT_EQ(seen.format, Qt::PlainText);
}

// A widget of plain Qt whose handler throws: only the application's notify can catch it.
class ThrowingWidget : public QWidget {
protected:
    void mousePressEvent(QMouseEvent*) override { throw std::runtime_error("Board lost"); }
};

TEST(HandlerError, GuardedHandlerShowsTheBoxAndTheGestureGoesOn) {
    tk::Window window;
    window.resize(100, 100);
    auto* tile = new tk::Picture(&window);
    tile->setGeometry(10, 10, 40, 40);
    QStringList events;
    tile->onMouseDown = [&](Qt::MouseButton) { events << "down"; };
    tile->onClick = [&] {
        events << "click";
        throw std::runtime_error("Tile jammed");
    };
    tile->onMouseUp = [&](Qt::MouseButton) { events << "up"; };
    window.show();

    BoxSeen seen;
    ModalScript driver({readBox(seen)});
    QTest::mouseClick(tile, Qt::LeftButton);
    ASSERT_TRUE(!driver.seen().empty()) << "no error box";
    EXPECT_EQ(seen.text, QStringLiteral("Tile jammed."));
    EXPECT_EQ(events, (QStringList{"down", "click", "up"}));

    // The program goes on: the next click is delivered as usual (its box closes the same way).
    ModalScript second({readBox(seen)});
    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_EQ(events, (QStringList{"down", "click", "up", "down", "click", "up"}));
}

TEST(HandlerError, ExceptionFromAPlainHandlerReachesTheBox) {
    ThrowingWidget widget;
    widget.resize(50, 50);
    widget.show();
    BoxSeen seen;
    ModalScript driver({readBox(seen)});
    QTest::mousePress(&widget, Qt::LeftButton);
    QTest::mouseRelease(&widget, Qt::LeftButton);
    ASSERT_TRUE(!driver.seen().empty()) << "no error box";
    EXPECT_EQ(seen.text, QStringLiteral("Board lost."));
    EXPECT_TRUE(widget.isVisible());
}

} // namespace
