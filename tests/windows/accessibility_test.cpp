// The four windows as a screen reader meets them in-process: roles, names, texts, the press
// action and the change events, through the accessibility interfaces Qt's bridge reads.

#include <QAccessible>
#include <QTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <tuple>

#include "modalscript.h"
#include "toolkit/accessible.h"
#include "toolkit/flatbutton.h"
#include "toolkit/label.h"
#include "toolkit/nameedit.h"
#include "toolkit/stringgrid.h"
#include "windowstest.h"

namespace {

// 2 and 3 swapped keep it from being solved; 15 is empty, with 11 above it and 14, 16 beside it.
const BoardValues kMixed = {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15};

struct Seen {
    QObject* object;
    QAccessibleInterface* iface;
    QAccessible::Event type;
    QString inserted; // for a text update
    QString removed;
};

std::vector<Seen>& seen() {
    static std::vector<Seen> events;
    return events;
}

void record(QAccessibleEvent* event) {
    Seen s{event->object(), event->accessibleInterface(), event->type(), {}, {}};
    if (event->type() == QAccessible::TextUpdated) {
        auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
        s.inserted = update->textInserted();
        s.removed = update->textRemoved();
    }
    seen().push_back(s);
}

std::vector<Seen> seenFor(const QObject* object, QAccessible::Event type) {
    std::vector<Seen> out;
    for (const Seen& s : seen()) {
        if (s.object == object && s.type == type)
            out.push_back(s);
    }
    return out;
}

QAccessibleInterface* iface(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w);
}

QString nameOf(QWidget* w) {
    return iface(w)->text(QAccessible::Name);
}

bool canPress(QAccessibleInterface* i) {
    return i->actionInterface() &&
           i->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction());
}

// The press acts once the request has returned, from the event loop.
void pressOn(QWidget* w) {
    QAccessibleInterface* i = iface(w);
    ASSERT_TRUE(canPress(i)) << w->objectName().toStdString();
    i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

QString placeOf(game::position p) {
    return QStringLiteral("row %1, column %2").arg((p - 1) / 4 + 1).arg((p - 1) % 4 + 1);
}

QString shownText(QWidget* w) {
    QAccessibleTextInterface* text = iface(w)->textInterface();
    return text ? text->text(0, text->characterCount()) : QStringLiteral("<no text interface>");
}

// Events reach the update handler only while accessibility is active, as it is when a screen
// reader listens.
class Accessibility : public WindowsTest {
protected:
    void SetUp() override {
        tk::installAccessibility();
        platform_ = QGuiApplicationPrivate::platformIntegration()->accessibility();
        ASSERT_NE(platform_, nullptr);
        previous_ = QAccessible::installUpdateHandler(&record);
        platform_->setActive(true);
        WindowsTest::SetUp();
        seen().clear();
    }
    void TearDown() override {
        WindowsTest::TearDown();
        if (platform_)
            platform_->setActive(false);
        QAccessible::installUpdateHandler(previous_);
    }

private:
    QPlatformAccessibility* platform_ = nullptr;
    QAccessible::UpdateHandler previous_ = nullptr;
};

TEST_F(Accessibility, CellsAreButtonsNamedByTheirNumberOrEmptyAndAPressIsAClick) {
    setBoard(kMixed);
    for (game::position p = 1; p <= game::kCells; ++p) {
        SCOPED_TRACE(p);
        const int v = kMixed[static_cast<std::size_t>(p - 1)];
        QAccessibleInterface* cell = iface(cellAt(p));
        EXPECT_EQ(cell->role(), QAccessible::Button);
        EXPECT_TRUE(canPress(cell));
        EXPECT_EQ(cell->text(QAccessible::Name), v == 0   ? QStringLiteral("empty")
                                                 : v == p ? QStringLiteral("%1 at home").arg(v)
                                                          : QString::number(v));
        EXPECT_TRUE(cell->text(QAccessible::Description).startsWith(placeOf(p)))
            << cell->text(QAccessible::Description).toStdString();
    }

    // Tile 15 beside the empty cell slides home.
    pressOn(cellAt(16));
    EXPECT_EQ(board(), (BoardValues{1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}));
    EXPECT_EQ(klik(), QStringLiteral("1"));
    EXPECT_TRUE(timer_->enabled());
    EXPECT_TRUE(showsFace(15, Face::Home));
    EXPECT_TRUE(showsNumber(15, Face::Home));
    EXPECT_TRUE(showsBareFace(16, Face::Empty));
    EXPECT_EQ(nameOf(cellAt(15)), QStringLiteral("15 at home"));
    EXPECT_EQ(iface(cellAt(15))->text(QAccessible::Description), placeOf(15));
    EXPECT_EQ(nameOf(cellAt(16)), QStringLiteral("empty"));
    EXPECT_EQ(iface(cellAt(16))->text(QAccessible::Description), placeOf(16));
    EXPECT_FALSE(seenFor(cellAt(15), QAccessible::NameChanged).empty());
    EXPECT_FALSE(seenFor(cellAt(16), QAccessible::NameChanged).empty());
    const std::vector<Seen> clicks = seenFor(ui().klik, QAccessible::TextUpdated);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].removed, QStringLiteral("0"));
    EXPECT_EQ(clicks[0].inserted, QStringLiteral("1"));
    EXPECT_TRUE(seenFor(ui().sk, QAccessible::TextUpdated).empty()) << "the seconds did not change";

    // A tile with no empty neighbour: nothing moves, nothing is counted or told.
    seen().clear();
    pressOn(cellAt(1));
    EXPECT_EQ(board(), (BoardValues{1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}));
    EXPECT_EQ(klik(), QStringLiteral("1"));
    EXPECT_TRUE(seenFor(ui().klik, QAccessible::TextUpdated).empty());
}

TEST_F(Accessibility, TheCountersAreNamedAndShowTheirValuesAsTextAndTellEachChange) {
    const Ui::Tmain& mainUi = ui();
    EXPECT_EQ(iface(mainUi.klik)->role(), QAccessible::StaticText);
    // Named with their values, which a reader says as they take the focus.
    EXPECT_EQ(nameOf(mainUi.klik), QStringLiteral("Clicks 0"));
    EXPECT_EQ(nameOf(mainUi.sk), QStringLiteral("Seconds 0"));
    EXPECT_TRUE(iface(mainUi.klik)->state().focusable);
    EXPECT_EQ(shownText(mainUi.klik), QStringLiteral("0"));
    EXPECT_EQ(shownText(mainUi.sk), QStringLiteral("0"));

    setBoard(kMixed);
    click(16);
    timer_->advance(SteppedTimer::kPeriodMs); // one period, without waiting for it
    EXPECT_EQ(shownText(mainUi.sk), QStringLiteral("1"));
    EXPECT_EQ(iface(mainUi.sk)->text(QAccessible::Value), QStringLiteral("1"));
    EXPECT_EQ(nameOf(mainUi.sk), QStringLiteral("Seconds 1"));
    EXPECT_EQ(nameOf(mainUi.klik), QStringLiteral("Clicks 1"));
    EXPECT_FALSE(seenFor(mainUi.sk, QAccessible::NameChanged).empty());
    const std::vector<Seen> seconds = seenFor(mainUi.sk, QAccessible::TextUpdated);
    ASSERT_EQ(seconds.size(), 1u);
    EXPECT_EQ(seconds[0].removed, QStringLiteral("0"));
    EXPECT_EQ(seconds[0].inserted, QStringLiteral("1"));

    // New Game, pressed as a screen reader presses it, resets both and tells both.
    seen().clear();
    pressOn(mainUi.SpeedButton1);
    EXPECT_EQ(shownText(mainUi.klik), QStringLiteral("0"));
    EXPECT_EQ(shownText(mainUi.sk), QStringLiteral("0"));
    EXPECT_EQ(seenFor(mainUi.klik, QAccessible::TextUpdated).size(), 1u);
    EXPECT_EQ(seenFor(mainUi.sk, QAccessible::TextUpdated).size(), 1u);
}

TEST_F(Accessibility, TheWindowsAreNamedByTheTitlesThePlayerSeesAndAboutIsADialog) {
    const std::vector<std::tuple<QWidget*, QString, QAccessible::Role>> windows = {
        {main_, QStringLiteral("Tamlo 2.4"), QAccessible::Window},
        {best_, QStringLiteral("Десятка сильнейших!!!"), QAccessible::Window},
        {about_, QStringLiteral("About"), QAccessible::Dialog},
        {nameEntry_, QStringLiteral("Введите имя:"), QAccessible::Window},
    };
    for (const auto& [window, title, role] : windows) {
        EXPECT_EQ(iface(window)->role(), role) << title.toStdString();
        EXPECT_EQ(nameOf(window), title);
    }
}

TEST_F(Accessibility, TheButtonsAreNamedOnceByTheirHintsAndTakeTheFocus) {
    const Ui::Tmain& mainUi = ui();
    const std::vector<std::pair<QWidget*, QString>> buttons = {
        {mainUi.SpeedButton3, QStringLiteral("Best Results!!!")},
        {mainUi.SpeedButton2, QStringLiteral("About")},
        {mainUi.Hide_B, QStringLiteral("Hide")},
        {mainUi.Close_B, QStringLiteral("Close :-(")},
        {mainUi.SpeedButton1, QStringLiteral("New Game")},
        {WindowProbe::ui(*best_).Close_B, QStringLiteral("OK")},
        {WindowProbe::ui(*about_).Close_B, QStringLiteral("OK")},
        {WindowProbe::ui(*nameEntry_).Close_B, QStringLiteral("OK")},
    };
    for (const auto& [button, name] : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_EQ(iface(button)->role(), QAccessible::Button);
        EXPECT_EQ(nameOf(button), name);
        EXPECT_EQ(iface(button)->text(QAccessible::Description), QString()) << "said twice";
        EXPECT_TRUE(canPress(iface(button)));
        const bool stop = button->window() == main_ || button->window() == about_;
        EXPECT_EQ(iface(button)->state().focusable, stop);
    }
}

class StoredNames : public Accessibility {
protected:
    void prepare() override { writeListFile(records({{"<b>x</b>", 3, 4}, {"&amp;", 5, 6}})); }
};

// Columns where row 1 of the grid shows anything but its ground.
int inkWidthInFirstRow(tk::StringGrid& grid) {
    const QImage shot = grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int top = grid.rowHeight() + tk::StringGrid::kLineWidth;
    int left = shot.width(), right = -1;
    for (int y = top; y < top + grid.rowHeight(); ++y) {
        for (int x = 0; x < grid.colWidth(0); ++x) {
            if (QColor(shot.pixel(x, y)) != grid.cellColor()) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right < left ? 0 : right - left + 1;
}

TEST_F(StoredNames, TheResultsGridIsATableWithItsHeaderAndShowsNamesLiterally) {
    tk::StringGrid& grid = *WindowProbe::ui(*best_).list;
    std::vector<QString> headers, descriptions, names;
    QString clicks;
    int rows = 0, columns = 0, ink = 0;
    bool focused = false;
    std::vector<QAccessibleInterface*> focusTold, expectedFocus;
    ModalScript script({[&](QWidget* m) {
        QAccessibleInterface* table = iface(&grid);
        EXPECT_EQ(table->role(), QAccessible::Table);
        QAccessibleTableInterface* t = table->tableInterface();
        ASSERT_NE(t, nullptr);
        rows = t->rowCount();
        columns = t->columnCount();
        for (int c = 0; c < columns; ++c) {
            descriptions.push_back(t->columnDescription(c));
            QAccessibleTableCellInterface* cell = t->cellAt(0, c)->tableCellInterface();
            ASSERT_NE(cell, nullptr);
            const QList<QAccessibleInterface*> header = cell->columnHeaderCells();
            ASSERT_EQ(header.size(), 1);
            EXPECT_EQ(header[0]->role(), QAccessible::ColumnHeader);
            headers.push_back(header[0]->text(QAccessible::Name));
        }
        names = {t->cellAt(0, 0)->text(QAccessible::Name), t->cellAt(1, 0)->text(QAccessible::Name),
                 t->cellAt(8, 0)->text(QAccessible::Name)};
        clicks = t->cellAt(1, 1)->text(QAccessible::Name);
        EXPECT_EQ(t->cellAt(0, 0)->role(), QAccessible::Cell);
        EXPECT_EQ(t->cellAt(9, 0), nullptr) << "the header is not a data row";
        // The grid has the focus; its current cell starts in the first row, and moves with
        // the keys.
        seen().clear();
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_End, Qt::Key_Right}) {
            QTest::keyClick(&grid, key);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        }
        focused = table->focusChild() == t->cellAt(1, 2) && t->cellAt(1, 2)->state().focused &&
                  !t->cellAt(0, 0)->state().focused;
        for (const Seen& e : seen()) {
            if (e.type == QAccessible::Focus)
                focusTold.push_back(e.iface);
        }
        // Right in the last column moves nothing, so there is nothing to tell.
        expectedFocus = {t->cellAt(1, 0), t->cellAt(1, 1), t->cellAt(1, 2)};
        ink = inkWidthInFirstRow(grid);
        QTest::keyClick(keyTarget(m), Qt::Key_Return);
    }});
    // The reader's request returns before the modal window opens: the reader is not held.
    iface(ui().SpeedButton3)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(script.seen().empty()) << "the press answered only once the window had closed";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(script.seen(), std::vector<QString>{"TF_Best"});
    EXPECT_EQ(rows, 9);
    EXPECT_EQ(columns, 3);
    const std::vector<QString> expected = {"Name", "Clicks", "Time"};
    EXPECT_EQ(headers, expected);
    EXPECT_EQ(descriptions, expected);
    EXPECT_EQ(names, (std::vector<QString>{"<b>x</b>", "&amp;", ""}));
    EXPECT_EQ(clicks, QStringLiteral("5"));
    EXPECT_TRUE(focused) << "the focused cell is not the current one";
    EXPECT_EQ(focusTold, expectedFocus) << "each move of the current cell is told once";
    // Markup would show a lone bold x; the literal name is drawn letter by letter.
    EXPECT_GE(ink, QFontMetrics(grid.font()).horizontalAdvance(QStringLiteral("<b>x</b>")) - 4);
}

TEST_F(Accessibility, TheNameEditIsLabelledByTheDialogsTitle) {
    const Ui::TForm3& ui = WindowProbe::ui(*nameEntry_);
    QAccessibleInterface* edit = iface(ui.Edit1);
    EXPECT_EQ(edit->role(), QAccessible::EditableText);
    EXPECT_EQ(edit->text(QAccessible::Name), QStringLiteral("Введите имя:"));
    const auto labels = edit->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].first->object(), ui.Label1);

    // A typed name is read back as typed, markup and all.
    ui.Edit1->setText(QStringLiteral("<b>x</b>"));
    ASSERT_NE(edit->textInterface(), nullptr);
    EXPECT_EQ(edit->textInterface()->text(0, edit->textInterface()->characterCount()),
              QStringLiteral("<b>x</b>"));
}

TEST_F(Accessibility, TheAboutWindowsTextsAreReadAndItsAddressIsALink) {
    const Ui::TAbout& ui = WindowProbe::ui(*about_);
    const std::vector<std::pair<QWidget*, QString>> texts = {
        {ui.Label1, QStringLiteral("About")},
        {ui.Version, QStringLiteral("Version 2.6")},
        {ui.Label2,
         QStringLiteral("Tamlo это обыкновенные пятнашки но с более красивым интэрфейсом")},
        {ui.Copyright, ui.Copyright->text()},
    };
    for (const auto& [label, text] : texts) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(iface(label)->role(), QAccessible::StaticText);
        EXPECT_EQ(nameOf(label), text);
        EXPECT_FALSE(canPress(iface(label)));
    }
    EXPECT_TRUE(ui.Copyright->text().startsWith(QStringLiteral("Автор: ")));
    EXPECT_EQ(iface(ui.Label4)->role(), QAccessible::Link);
    EXPECT_EQ(nameOf(ui.Label4), ui.Label4->text());
    EXPECT_TRUE(canPress(iface(ui.Label4)));
    // A reader reads a dialog's labels of three words or more: the short lines go with others.
    EXPECT_EQ(nameOf(ui.ProductName), QStringLiteral("Zembrolt (пятнашки), Version 2.6"));
    EXPECT_EQ(nameOf(ui.Label3), nameOf(ui.Label2));
    EXPECT_TRUE(iface(ui.Label4)->state().focusable);
    EXPECT_TRUE(iface(ui.ProgramIcon)->state().focusable);
    EXPECT_EQ(iface(ui.ProgramIcon)->role(), QAccessible::Button);
    EXPECT_EQ(nameOf(ui.ProgramIcon), ui.Label4->text());
    EXPECT_TRUE(canPress(iface(ui.ProgramIcon)));
    EXPECT_EQ(iface(ui.i_u)->role(), QAccessible::Graphic) << "a frame picture is not a button";
    EXPECT_FALSE(canPress(iface(ui.i_u)));
}

} // namespace
