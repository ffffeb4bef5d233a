#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <vector>

#include "toolkit/nameedit.h"
#include "toolkit/window.h"

namespace {

// Types text as a keyboard would, also characters beyond Latin-1 (which QTest::keyClicks drops).
void type(QWidget* w, const QString& text) {
    // The whole string travels in one key event, so the emoji, two UTF-16 units, is one keystroke
    // and is expected to beep once.
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text, Qt::NoModifier);
}

class NameEditTest : public testing::Test {
protected:
    void SetUp() override {
        window.resize(200, 60);
        edit = new tk::NameEdit(&window);
        edit->setGeometry(10, 10, 150, 20);
        QObject::connect(edit, &tk::NameEdit::refused, [this] { ++beeps; });
        window.show();
        edit->setFocus();
    }
    // Through the clipboard and the keyboard, as a player pastes.
    void paste(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }
    tk::Window window;
    tk::NameEdit* edit = nullptr;
    int beeps = 0;
};

TEST_F(NameEditTest, KeepsFifteenOfTwentyTypedCharacters) {
    QTest::keyClicks(edit, "abcdefghijklmnopqrst");
    // The letters a to o are fifteen; p to t are dropped.
    EXPECT_EQ(edit->text(), "abcdefghijklmno");
    EXPECT_EQ(beeps, 0) << "a full edit takes no more, silently";
}

// The name becomes the test's suffix, so it must be unique and made of letters and digits. PrintTo
// makes a failure show that name.
struct Typed {
    const char* name;
    QString text;
    bool accepted;
    friend void PrintTo(const Typed& c, std::ostream* os) { *os << c.name; }
};

// NameEditTest already brings in testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would add a second Test base.
class NameEditChar : public NameEditTest, public testing::WithParamInterface<Typed> {};

TEST_P(NameEditChar, TakesOnlyWhatWindows1251StoresAndBeepsAtTheRest) {
    QTest::keyClicks(edit, "Ab");
    type(edit, GetParam().text);
    EXPECT_EQ(edit->text(), GetParam().accepted ? "Ab" + GetParam().text : QString("Ab"));
    EXPECT_EQ(beeps, GetParam().accepted ? 0 : 1);
}

// The code page decides, not Latin-1: é is in Latin-1 but has no place in Windows-1251, while ї, €
// and № do.
INSTANTIATE_TEST_SUITE_P(Characters, NameEditChar,
                         testing::Values(Typed{"Latin", "z", true}, Typed{"Digit", "7", true},
                                         Typed{"Cyrillic", QString::fromUtf8("Ж"), true},
                                         Typed{"SmallYo", QString::fromUtf8("ё"), true},
                                         Typed{"Ukrainian", QString::fromUtf8("ї"), true},
                                         Typed{"Euro", QString::fromUtf8("€"), true},
                                         Typed{"Numero", QString::fromUtf8("№"), true},
                                         Typed{"PolishL", QString::fromUtf8("ł"), false},
                                         Typed{"Han", QString::fromUtf8("中"), false},
                                         Typed{"Emoji", QString::fromUtf8("😀"), false},
                                         Typed{"Replacement", QString(QChar(0xFFFD)), false},
                                         Typed{"LatinAccent", QString::fromUtf8("é"), false}),
                         [](const testing::TestParamInfo<Typed>& info) { return info.param.name; });

TEST_F(NameEditTest, AnUnstorableLetterIsRefusedWithABeepAndTypingGoesOn) {
    // Splitting at an empty separator gives the single letters plus an empty string at either end,
    // which SkipEmptyParts removes. Six keystrokes follow, and the ü alone is refused.
    for (const QString& letter : QString::fromUtf8("Müller").split(QString(), Qt::SkipEmptyParts))
        type(edit, letter);
    EXPECT_EQ(edit->text(), "Mller");
    EXPECT_EQ(beeps, 1);
}

struct Pasted {
    const char* name;
    QString before; // typed first
    QString pasted;
    QString after;
    int beeps;
    friend void PrintTo(const Pasted& c, std::ostream* os) { *os << c.name; }
};

class NameEditPaste : public NameEditTest, public testing::WithParamInterface<Pasted> {};

// The limit counts characters already there: after "Ab" there is room for thirteen, so a to m go
// in. A refusal costs one beep for the whole paste and leaves the earlier text alone, while a cut
// to fifteen is silent.
TEST_P(NameEditPaste, TakesAStorableTextUpToFifteenAndRefusesAnyOtherWhole) {
    type(edit, GetParam().before);
    paste(GetParam().pasted);
    EXPECT_EQ(edit->text(), GetParam().after);
    EXPECT_EQ(beeps, GetParam().beeps);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NameEditPaste,
    testing::Values(Pasted{"Short", "", "Ann", "Ann", 0},
                    Pasted{"TwentyLatin", "", "abcdefghijklmnopqrst", "abcdefghijklmno", 0},
                    Pasted{"TwentyCyrillic", "", QString::fromUtf8("абвгдеёжзийклмнопрст"),
                           QString::fromUtf8("абвгдеёжзийклмн"), 0},
                    Pasted{"AfterTypedText", "Ab", "abcdefghijklmnopqrst", "Ababcdefghijklm", 0},
                    Pasted{"Umlaut", "Ab", QString::fromUtf8("Müller"), "Ab", 1},
                    // Refused whole, although the cut to fifteen would drop the letter.
                    Pasted{"UnstorableBeyondFifteen", "", QString::fromUtf8("abcdefghijklmnopqrsü"),
                           "", 1},
                    Pasted{"Newline", "", "Ann\nLee", "", 1},
                    // The one control character above the space, which shows as a box.
                    Pasted{"Delete", "", "a" + QString(QChar(0x7F)) + "b", "", 1}),
    [](const testing::TestParamInfo<Pasted>& info) { return info.param.name; });

// This call reaches the edit without a key event, so a check made only on key presses would miss
// it.
TEST_F(NameEditTest, APasteFromTheMenuIsRefusedWholeWithABeepToo) {
    type(edit, "Ab");
    QGuiApplication::clipboard()->setText(QString::fromUtf8("Zoë"));
    edit->paste(); // what the context menu's Paste calls
    EXPECT_EQ(edit->text(), "Ab");
    EXPECT_EQ(beeps, 1);
}

// A focus event while the edit has not the focus, as a dialog sends one before its window has
// the keyboard, changes nothing: a winner's name offered again is not selected to be typed over.
TEST(NameEditFocus, AFocusEventWithoutTheFocusSelectsNothing) {
    tk::Window window;
    window.resize(200, 60);
    auto* edit = new tk::NameEdit(&window);
    edit->setGeometry(10, 10, 150, 20);
    edit->setText(QStringLiteral("Ann"));
    QFocusEvent fromTab(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &fromTab);
    EXPECT_FALSE(edit->hasSelectedText());
}

// A font given while the edit is hidden is the one its text is drawn in once it is shown.
TEST(NameEditFont, AFontGivenWhileHiddenIsTheOneShown) {
    QFont big = QApplication::font();
    big.setPixelSize(20);
    big.setBold(true);
    // Builds a new window on each call and returns a picture that outlives it. The first flag puts
    // setFont before or after show(); without a font it has no effect.
    auto shot = [&](bool fontWhileHidden, bool giveFont) {
        tk::Window window;
        window.resize(200, 40);
        auto* edit = new tk::NameEdit(&window);
        edit->setGeometry(5, 5, 180, 30);
        edit->setText(QStringLiteral("Wim"));
        if (giveFont && fontWhileHidden)
            edit->setFont(big);
        window.show();
        // Made on its own and placed after: it must still be a shown control of its window.
        EXPECT_TRUE(edit->isVisible());
        EXPECT_FALSE(edit->isWindow());
        EXPECT_EQ(edit->mapTo(&window, QPoint(0, 0)), QPoint(5, 5));
        if (giveFont && !fontWhileHidden)
            edit->setFont(big);
        return edit->grab().toImage();
    };
    // The font set after showing serves as the reference. The plain picture must differ from it,
    // or the equality would also hold if setFont did nothing.
    const QImage late = shot(false, true);
    EXPECT_EQ(shot(true, true), late);
    EXPECT_NE(shot(true, false), late) << "the font must show in the picture";
}

} // namespace
