// The four windows as a screen reader meets them in-process: roles, names, texts, the press
// action and the change events, through the accessibility interfaces Qt's bridge reads.

#include <QAccessible>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <functional>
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
};

// One log for the whole process: the update handler is a plain function pointer and cannot carry a
// fixture with it. It is returned by reference so that tests can clear it midway and count just
// what follows.
std::vector<Seen>& seen() {
    static std::vector<Seen> events;
    return events;
}

void record(QAccessibleEvent* event) {
    seen().push_back({event->object(), event->accessibleInterface(), event->type()});
}

// Keeps the order in which events arrived and returns copies, so the result outlives a later clear
// of the log. It matches on the object, so it cannot tell grid cells apart; tests that follow
// cells walk the log and compare interfaces instead.
std::vector<Seen> seenFor(const QObject* object, QAccessible::Event type) {
    std::vector<Seen> out;
    for (const Seen& s : seen()) {
        if (s.object == object && s.type == type)
            out.push_back(s);
    }
    return out;
}

// Qt caches the interface and owns it, so callers must not delete it, and asking again for the
// same widget gives the same pointer. The tree test relies on that when it compares interfaces by
// address.
QAccessibleInterface* iface(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w);
}

QString nameOf(QWidget* w) {
    return iface(w)->text(QAccessible::Name);
}

// An interface without actions gives false rather than a null dereference, so labels and pictures
// may be asked as well as buttons.
bool canPress(QAccessibleInterface* i) {
    return i->actionInterface() &&
           i->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction());
}

// The press acts once the request has returned, from the event loop.
void pressOn(QWidget* w) {
    QAccessibleInterface* i = iface(w);
    // A failed ASSERT returns from this helper alone and the calling test goes on, so the object
    // name in the message tells which press it was.
    ASSERT_TRUE(canPress(i)) << w->objectName().toStdString();
    i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Delivers the queued calls of all receivers and leaves other kinds of posted events waiting.
    // Without it the checks after a press would still see the old board and counters.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// Positions count from 1, row after row of four. Position 7 gives 6 / 4 + 1 = 2 and 6 % 4 + 1 = 3,
// so "row 2, column 3".
QString placeOf(game::position p) {
    return QStringLiteral("row %1, column %2").arg((p - 1) / 4 + 1).arg((p - 1) % 4 + 1);
}

// Events reach the update handler only while accessibility is active, as it is when a screen
// reader listens.
class Accessibility : public WindowsTest {
protected:
    // The order matters: the handler is in place and accessibility active before the base SetUp
    // runs, so nothing is skipped because accessibility was still off. The log is cleared last, so
    // a test starts with no events left from the setup or from an earlier test.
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
        // Still null when SetUp stopped at its assertion, since GoogleTest runs TearDown after a
        // failed SetUp too.
        if (platform_)
            platform_->setActive(false);
        // The handler is process-wide, so the former one goes back, or later tests in the same run
        // would keep filling this log.
        QAccessible::installUpdateHandler(previous_);
    }

private:
    // Owned by the platform integration; kept here so that TearDown can switch off what SetUp
    // switched on.
    QPlatformAccessibility* platform_ = nullptr;
    QAccessible::UpdateHandler previous_ = nullptr;
};

TEST_F(Accessibility, CellsAreButtonsNamedByTheirNumberOrEmptyAndAPressIsAClick) {
    setBoard(kMixed);
    const auto hole = std::find(kMixed.begin(), kMixed.end(), 0) - kMixed.begin() + 1;
    for (game::position p = 1; p <= game::kCells; ++p) {
        SCOPED_TRACE(p);
        const int v = kMixed[static_cast<std::size_t>(p - 1)];
        QAccessibleInterface* cell = iface(cellAt(p));
        EXPECT_EQ(cell->role(), QAccessible::Button);
        EXPECT_TRUE(canPress(cell));
        // The board's entry, on a board not yet played, also tells where the empty cell is.
        const QString fresh = p == (kMixed[0] != 0 ? 1 : 2)
                                  ? ", new board, the empty cell at " + placeOf(int(hole))
                                  : QString();
        EXPECT_EQ(cell->text(QAccessible::Name), (v == 0   ? QStringLiteral("empty")
                                                  : v == p ? QStringLiteral("%1 at home").arg(v)
                                                           : QString::number(v)) +
                                                     fresh);
        EXPECT_EQ(cell->text(QAccessible::Description), placeOf(p));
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
    EXPECT_EQ(nameOf(ui().klik), QStringLiteral("Clicks 1"));
    EXPECT_EQ(seenFor(ui().klik, QAccessible::NameChanged).size(), 1u);
    EXPECT_TRUE(seenFor(ui().sk, QAccessible::NameChanged).empty()) << "the seconds did not change";

    // A tile with no empty neighbour: nothing moves, nothing is counted or told.
    seen().clear();
    pressOn(cellAt(1));
    EXPECT_EQ(board(), (BoardValues{1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}));
    EXPECT_EQ(klik(), QStringLiteral("1"));
    EXPECT_TRUE(seenFor(ui().klik, QAccessible::NameChanged).empty());
}

// A reader says a label's text, where it has one, in place of its name (Orca from 48 on): the
// counters have none, and are read by their names, which hold their values.
TEST_F(Accessibility, TheCountersAreReadByNamesThatHoldTheirValuesAndTellEachChange) {
    const Ui::Tmain& mainUi = ui();
    for (QWidget* counter : std::initializer_list<QWidget*>{mainUi.klik, mainUi.sk}) {
        SCOPED_TRACE(counter->objectName().toStdString());
        EXPECT_EQ(iface(counter)->role(), QAccessible::StaticText);
        EXPECT_TRUE(iface(counter)->state().focusable);
        EXPECT_EQ(iface(counter)->textInterface(), nullptr);
        EXPECT_EQ(iface(counter)->text(QAccessible::Value), QStringLiteral("0"));
    }
    EXPECT_EQ(nameOf(mainUi.klik), QStringLiteral("Clicks 0"));
    EXPECT_EQ(nameOf(mainUi.sk), QStringLiteral("Seconds 0"));

    setBoard(kMixed);
    click(16);
    seen().clear();
    timer_->advance(SteppedTimer::kPeriodMs); // one period, without waiting for it
    EXPECT_EQ(iface(mainUi.sk)->text(QAccessible::Value), QStringLiteral("1"));
    EXPECT_EQ(nameOf(mainUi.sk), QStringLiteral("Seconds 1"));
    EXPECT_EQ(nameOf(mainUi.klik), QStringLiteral("Clicks 1"));
    EXPECT_EQ(seenFor(mainUi.sk, QAccessible::NameChanged).size(), 1u);
    EXPECT_TRUE(seenFor(mainUi.klik, QAccessible::NameChanged).empty()) << "no click was counted";

    // New Game, pressed as a screen reader presses it, resets both and tells both.
    seen().clear();
    pressOn(mainUi.SpeedButton1);
    EXPECT_EQ(nameOf(mainUi.klik), QStringLiteral("Clicks 0"));
    EXPECT_EQ(nameOf(mainUi.sk), QStringLiteral("Seconds 0"));
    EXPECT_EQ(seenFor(mainUi.klik, QAccessible::NameChanged).size(), 1u);
    EXPECT_EQ(seenFor(mainUi.sk, QAccessible::NameChanged).size(), 1u);
}

// A reader takes in every change told before the next focus: a new deal names the cell that
// takes the focus before it does, the others after, and tells only what changed.
TEST_F(Accessibility, ANewDealTellsTheFocusFirstAndOnlyWhatChanged) {
    setBoard(kMixed);
    std::vector<QString> names;
    std::vector<QString> descriptions;
    for (game::position p = 1; p <= game::kCells; ++p) {
        names.push_back(nameOf(cellAt(p)));
        descriptions.push_back(iface(cellAt(p))->text(QAccessible::Description));
    }
    // From New Game, as a player presses it, the window active.
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
    ui().SpeedButton1->setFocus(Qt::TabFocusReason);
    seen().clear();
    pressOn(ui().SpeedButton1);
    QWidget* entry = main_->focusWidget();
    ASSERT_TRUE(entry == cellAt(1) || entry == cellAt(2));
    const auto focus = std::find_if(seen().begin(), seen().end(), [&](const Seen& s) {
        return s.object == entry && s.type == QAccessible::Focus;
    });
    ASSERT_NE(focus, seen().end());
    for (auto s = seen().begin(); s != focus; ++s) {
        for (game::position p = 1; p <= game::kCells; ++p)
            EXPECT_FALSE(s->object == cellAt(p) && cellAt(p) != entry)
                << "cell " << p << " told a change before the focus";
    }
    for (game::position p = 1; p <= game::kCells; ++p) {
        SCOPED_TRACE(p);
        const std::size_t i = static_cast<std::size_t>(p - 1);
        EXPECT_EQ(seenFor(cellAt(p), QAccessible::NameChanged).size(),
                  nameOf(cellAt(p)) != names[i] ? 1u : 0u);
        EXPECT_EQ(seenFor(cellAt(p), QAccessible::DescriptionChanged).size(),
                  iface(cellAt(p))->text(QAccessible::Description) != descriptions[i] ? 1u : 0u);
    }
    EXPECT_TRUE(seenFor(ui().SpeedButton1, QAccessible::DescriptionChanged).empty())
        << "New Game had no result to clear";
}

// The main window's focus events, the window itself or a control in it.
std::vector<QObject*> focusedInMain(const QWidget* main) {
    std::vector<QObject*> out;
    for (const Seen& s : seen()) {
        auto* w = qobject_cast<QWidget*>(s.object);
        if (s.type == QAccessible::Focus && w && (w == main || main->isAncestorOf(w)))
            out.push_back(s.object);
    }
    return out;
}

// A win opens windows over the main window, and the main window tells no focus from the winning
// move until they have closed: a reader that takes a new window before an older focus would say
// the main window between theirs. New Game, where the winner goes on, has the focus by the time
// the main window can come back, by keys from the board as by a click with the board unfocused.
TEST_F(Accessibility, AWinTellsNoFocusInTheMainWindowWhileItsWindowsAreOpen) {
    struct Case {
        const char* how;
        std::function<void()> nearWin;
        std::function<void()> win;
    };
    const std::vector<Case> cases = {
        {"keys at the board", [&] { QTest::keyClick(main_, Qt::Key_Left); },
         [&] { QTest::keyClick(main_, Qt::Key_Left); }},
        {"clicks, the focus on Best Results",
         [&] {
             ui().SpeedButton3->setFocus(Qt::TabFocusReason);
             click(15);
         },
         [&] { click(16); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        std::vector<std::vector<QObject*>> focused;
        std::vector<QWidget*> focusWidget;
        const auto look = [&](QWidget* m) {
            focused.push_back(focusedInMain(main_));
            focusWidget.push_back(main_->focusWidget());
            ModalScript::close(m);
        };
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
        // A new deal, as after the case before; the focus at the board.
        QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);
        setTwoMovesFromSolved();
        ModalScript script({look, look});
        c.nearWin();
        ASSERT_EQ(klik(), QStringLiteral("1"));
        seen().clear();
        c.win();
        EXPECT_EQ(script.seen(), (std::vector<QString>{"TForm3", "TF_Best"}));
        EXPECT_EQ(focused, (std::vector<std::vector<QObject*>>{{}, {}}));
        EXPECT_EQ(focusWidget, (std::vector<QWidget*>{ui().SpeedButton1, ui().SpeedButton1}));
        EXPECT_EQ(main_->focusWidget(), ui().SpeedButton1);
    }
}

// Every object a reader reaches from the window, below it.
void reachable(QAccessibleInterface* node, std::vector<QAccessibleInterface*>& out) {
    // Walks depth first and appends a child before its own children; the starting node itself is
    // not added. A null child ends just the current level of the recursion, as ASSERT returns from
    // the innermost call.
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* c = node->child(i);
        ASSERT_NE(c, nullptr) << i << " of " << node->childCount();
        out.push_back(c);
        reachable(c, out);
    }
}

TEST_F(Accessibility, TheWindowsAreNamedByTheTitlesThePlayerSeesAndTheOthersAreModalDialogs) {
    struct Case {
        QWidget* window;
        QAccessible::Role role;
        QString name;
    };
    const std::vector<Case> cases = {
        {main_, QAccessible::Window, QStringLiteral("Tamlo 2.4")},
        {best_, QAccessible::Dialog, QStringLiteral("The Best!!!")},
        {about_, QAccessible::Dialog, QStringLiteral("About")},
        {nameEntry_, QAccessible::Dialog, QStringLiteral("Введите имя:")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(iface(c.window)->role(), c.role);
        EXPECT_FALSE(iface(c.window)->state().sizeable);
        EXPECT_FALSE(iface(c.window)->state().modal) << "not shown modally now";
        EXPECT_EQ(c.window->minimumSize(), c.window->maximumSize());
    }
    EXPECT_EQ(nameOf(main_), QStringLiteral("Tamlo 2.4"));
    EXPECT_EQ(WindowProbe::ui(*best_).Label1->text(), QStringLiteral("The Best!!!"));
    // The results' title line, which a reader reads as the window opens, says what it holds.
    EXPECT_EQ(nameOf(WindowProbe::ui(*best_).Label1),
              QStringLiteral("a table of the nine best results"));

    // Named by its title and modal while shown so (a reader meets a window only then: what a
    // hidden one is called is Qt's, empty from 6.11), and not modal after.
    std::vector<QString> named;
    std::vector<QString> modal;
    const auto readModal = [&](QWidget* m) {
        named.push_back(nameOf(m));
        if (iface(m)->state().modal && !iface(m)->state().invisible)
            modal.push_back(m->metaObject()->className());
        ModalScript::close(m);
    };
    ModalScript script({readModal, readModal, readModal});
    QTest::mouseClick(ui().SpeedButton3, Qt::LeftButton);
    QTest::mouseClick(ui().SpeedButton2, Qt::LeftButton);
    nameEntry_->ask();
    EXPECT_EQ(script.seen(), (std::vector<QString>{"TF_Best", "TAbout", "TForm3"}));
    EXPECT_EQ(named, (std::vector<QString>{cases[1].name, cases[2].name, cases[3].name}));
    EXPECT_EQ(modal, (std::vector<QString>{"TF_Best", "TAbout", "TForm3"}));
    EXPECT_FALSE(iface(best_)->state().modal);
    EXPECT_FALSE(iface(about_)->state().modal);
    EXPECT_FALSE(iface(nameEntry_)->state().modal);
}

// The frame strips, the faces kept for copying, the strip's picture, About's backdrop and the
// second line of its sentence say nothing and do nothing: a reader meets none of them, and meets
// the rest with the window as their parent.
TEST_F(Accessibility, AWindowsTreeHoldsOnlyWhatCanBeReadOrPressed) {
    const Ui::Tmain& m = ui();
    const Ui::TF_Best& b = WindowProbe::ui(*best_);
    const Ui::TAbout& a = WindowProbe::ui(*about_);
    const Ui::TForm3& n = WindowProbe::ui(*nameEntry_);
    std::vector<QWidget*> mainControls = {m.Label1,  m.SpeedButton3, m.SpeedButton2, m.Hide_B,
                                          m.Close_B, m.klik,         m.SpeedButton1, m.sk};
    for (game::position p = 1; p <= game::kCells; ++p)
        mainControls.push_back(cellAt(p));
    struct Case {
        QWidget* window;
        std::vector<QWidget*> controls;
        std::vector<QWidget*> silent;
    };
    const std::vector<Case> cases = {
        {main_, mainControls, {m.i_u, m.Image3, m.i_l, m.i_r, m.i_d, m.Ie1, m.Ie2, m.Ie3, m.ie4}},
        {best_, {b.list, b.Close_B, b.Label1}, {b.i_u, b.i_l, b.i_r, b.i_d}},
        {about_,
         {a.ProgramIcon, a.ProductName, a.Copyright, a.Label2, a.Label4, a.Close_B, a.Label1},
         {a.Panel1, a.i_u, a.i_l, a.i_r, a.i_d, a.Version, a.Label3}},
        {nameEntry_, {n.Edit1, n.Label1, n.Close_B}, {n.i_u, n.i_r, n.i_d, n.i_l}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window->metaObject()->className());
        QAccessibleInterface* window = iface(c.window);
        std::vector<QAccessibleInterface*> all;
        reachable(window, all);
        std::vector<QObject*> met;
        for (QAccessibleInterface* i : all) {
            if (i->object())
                met.push_back(i->object());
        }
        std::vector<QObject*> expected(c.controls.begin(), c.controls.end());
        std::sort(met.begin(), met.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(met, expected);
        for (QWidget* control : c.controls) {
            SCOPED_TRACE(control->objectName().toStdString());
            QAccessibleInterface* i = iface(control);
            EXPECT_EQ(i->parent(), window);
            ASSERT_GE(window->indexOfChild(i), 0);
            EXPECT_EQ(window->child(window->indexOfChild(i)), i);
        }
        for (QWidget* control : c.silent) {
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_EQ(window->indexOfChild(iface(control)), -1);
            EXPECT_TRUE(nameOf(control).isEmpty()) << "a named control is not silent";
        }
    }
    // What a reader finds under the pointer is what it finds by walking.
    const QRect frame = iface(main_)->rect();
    EXPECT_EQ(iface(main_)->childAt(frame.left() + 5, frame.top() + 5), nullptr)
        << "the top strip's picture";
    const QPoint cell = cellAt(1)->mapToGlobal(QPoint(10, 10));
    EXPECT_EQ(iface(main_)->childAt(cell.x(), cell.y()), iface(cellAt(1)));
}

TEST_F(Accessibility, TheButtonsAreNamedOnceByWhatTheyDoAndSayWhetherTabStopsAtThem) {
    const Ui::Tmain& mainUi = ui();
    const std::vector<std::pair<QWidget*, QString>> buttons = {
        {mainUi.SpeedButton3, QStringLiteral("Best Results!!!")},
        {mainUi.SpeedButton2, QStringLiteral("About")},
        {mainUi.Hide_B, QStringLiteral("Hide")},
        {mainUi.Close_B, QStringLiteral("Close")},
        {mainUi.SpeedButton1, QStringLiteral("New Game")},
        {WindowProbe::ui(*best_).Close_B, QStringLiteral("OK")},
        {WindowProbe::ui(*about_).Close_B, QStringLiteral("OK")},
        {WindowProbe::ui(*nameEntry_).Close_B, QStringLiteral("OK")},
    };
    // The hint on the screen keeps its smile, which a reader would say as "colon".
    EXPECT_EQ(mainUi.Close_B->toolTip(), QStringLiteral("Close :-("));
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
    void prepare() override { writeListFile(records({{"<b>x</b>", 1, 3}, {"&amp;", 5, 6}})); }
};

// The column header cells that a table's cell names. Qt makes them anew at each asking and leaves
// them to the asker; a reader's bridge gives each an id, and so hands it to Qt's cache.
QList<QAccessibleInterface*> headersOf(QAccessibleInterface* cell) {
    const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
    for (QAccessibleInterface* header : headers)
        QAccessible::uniqueId(header);
    return headers;
}

// Columns where row 1 of the grid, under the header row and its line, shows anything but its
// ground.
int inkWidthInFirstRow(tk::StringGrid& grid) {
    const QImage shot = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int border = grid.frameWidth();
    const int top = border + grid.rowHeight() + tk::StringGrid::kLineWidth;
    int left = shot.width(), right = -1;
    for (int y = top; y < top + grid.rowHeight(); ++y) {
        for (int x = border; x < border + grid.colWidth(0); ++x) {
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
    std::vector<QString> headers, descriptions, names, readings;
    QString clicks;
    int rows = 0, columns = 0, ink = 0;
    bool focused = false;
    std::vector<QAccessibleInterface*> focusTold, expectedFocus;
    ModalScript script({[&](QWidget* m) {
        // The current cell's moves are told only while the grid has the keyboard, which comes
        // with the window's activation: on a busy machine, after the window shows.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m) &&
                    QTest::qWaitFor([&] { return grid.hasFocus(); }));
        QAccessibleInterface* table = iface(&grid);
        EXPECT_EQ(table->role(), QAccessible::Table);
        QAccessibleTableInterface* t = table->tableInterface();
        ASSERT_NE(t, nullptr);
        rows = t->rowCount();
        columns = t->columnCount();
        for (int c = 0; c < columns; ++c) {
            descriptions.push_back(t->columnDescription(c));
            ASSERT_NE(t->cellAt(0, c)->tableCellInterface(), nullptr);
            const QList<QAccessibleInterface*> header = headersOf(t->cellAt(0, c));
            ASSERT_EQ(header.size(), 1);
            EXPECT_EQ(header[0]->role(), QAccessible::ColumnHeader);
            headers.push_back(header[0]->text(QAccessible::Name));
        }
        names = {t->cellAt(0, 0)->text(QAccessible::Name), t->cellAt(1, 0)->text(QAccessible::Name),
                 t->cellAt(8, 0)->text(QAccessible::Name)};
        clicks = t->cellAt(1, 1)->text(QAccessible::Name);
        // Each cell reads what it counts.
        for (int row : {0, 1, 8}) {
            for (int col : {1, 2})
                readings.push_back(t->cellAt(row, col)->text(QAccessible::Name));
        }
        EXPECT_EQ(t->cellAt(0, 0)->role(), QAccessible::Cell);
        // A reader (Orca 51) says "not selected" after each cell that could be.
        EXPECT_FALSE(t->cellAt(0, 0)->state().selectable);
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
    // Each row says its rank first, one with no result that it is empty.
    EXPECT_EQ(names, (std::vector<QString>{"1, <b>x</b>", "2, &amp;", "9, empty"}));
    EXPECT_EQ(clicks, QStringLiteral("5 clicks"));
    EXPECT_EQ(readings,
              (std::vector<QString>{"1 click", "3 seconds", "5 clicks", "6 seconds", "", ""}));
    EXPECT_EQ(grid.cell(1, 2), QStringLiteral("5")) << "the grid shows the number alone";
    EXPECT_TRUE(focused) << "the focused cell is not the current one";
    EXPECT_EQ(focusTold, expectedFocus) << "each move of the current cell is told once";
    // Markup would show a lone bold x; the literal name is drawn letter by letter.
    EXPECT_GE(ink, QFontMetrics(grid.font()).horizontalAdvance(QStringLiteral("<b>x</b>")) - 4);
}

class TwoBetter : public Accessibility {
protected:
    // Both results have one click, so a win in two clicks ranks below them and lands in the third
    // row.
    void prepare() override { writeListFile(records({{"Ann", 1, 0}, {"Bob", 1, 0}})); }
};

// Where the results window's current cell is, each time it opens, and what the grid tells.
struct Opening {
    int row = -1; // of the grid; 0 is the header
    bool told = false;
    bool cellsShowing = false;
    QString title; // the title's line, as a reader reads it on opening
};

ModalScript::Step readOpening(TF_Best* best, Opening& out, int downs) {
    return [best, &out, downs](QWidget* m) {
        tk::StringGrid& grid = *WindowProbe::ui(*best).list;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        out.row = grid.currentRow();
        out.title = nameOf(WindowProbe::ui(*best).Label1);
        QAccessibleInterface* current = iface(&grid)->tableInterface()->cellAt(out.row - 1, 0);
        // The last focus the grid tells is its current cell's, after the grid's own.
        const auto told = [&] {
            const Seen* last = nullptr;
            for (const Seen& e : seen()) {
                if (e.type == QAccessible::Focus && e.object == &grid)
                    last = &e;
            }
            return last && last->iface == current && iface(&grid)->focusChild() == current &&
                   current->state().focused;
        };
        // The cell takes the focus once the window is active, which the platform may report
        // only after the window has shown (Qt 6.8 and 6.11 under load).
        out.told = QTest::qWaitFor(told, 60000);
        const QRect view(grid.viewport()->mapToGlobal(QPoint(0, 0)), grid.viewport()->size());
        out.cellsShowing = !current->state().invisible && view.contains(current->rect());
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(&grid, Qt::Key_Down);
        seen().clear();
        QTest::keyClick(keyTarget(m), Qt::Key_Return);
    };
}

ModalScript::Step answerName(const QString& name) {
    // The name is captured by value because the step runs after answerName() has returned.
    return [name](QWidget* m) {
        typeText(keyTarget(m), name);
        QTest::keyClick(keyTarget(m), Qt::Key_Return);
    };
}

TEST_F(TwoBetter, TheResultsOpenOnTheNewResultOrTheFirstRowAndTheirCellsHideWithThem) {
    tk::StringGrid& grid = *WindowProbe::ui(*best_).list;
    // The win's two clicks come after the two results of one click: the third row.
    Opening afterWin, afterButton, afterOtherWin;
    ModalScript won({answerName(QStringLiteral("Cid")), readOpening(best_, afterWin, 4)});
    winInTwoMoves();
    ASSERT_EQ(won.seen(), (std::vector<QString>{"TForm3", "TF_Best"}));
    EXPECT_EQ(grid.cell(0, 3), QStringLiteral("Cid"));
    EXPECT_EQ(afterWin.row, 3);
    EXPECT_TRUE(afterWin.told) << "the reader is not told the current cell alone";
    EXPECT_TRUE(afterWin.cellsShowing);
    ASSERT_EQ(grid.currentRow(), 7) << "the visit left the current cell on an empty row";

    // Closed, the cells are nowhere, rather than where the window stood.
    QAccessibleTableInterface* table = iface(&grid)->tableInterface();
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int col = 0; col < table->columnCount(); ++col) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << col);
            EXPECT_TRUE(table->cellAt(row, col)->state().invisible);
            EXPECT_TRUE(table->cellAt(row, col)->rect().isEmpty());
        }
    }
    const QList<QAccessibleInterface*> header = headersOf(table->cellAt(0, 0));
    ASSERT_EQ(header.size(), 1);
    EXPECT_TRUE(header[0]->state().invisible);

    // Opened again by the button, it starts at the top, not where the last visit left off.
    ModalScript button({readOpening(best_, afterButton, 0)});
    QTest::mouseClick(ui().SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(button.seen(), std::vector<QString>{"TF_Best"});
    EXPECT_EQ(afterButton.row, 1);
    EXPECT_TRUE(afterButton.told);

    // A win that does not enter a full table opens it at the top too.
    QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);
    for (int i = 0; i < 6; ++i) {
        ModalScript more({[](QWidget* m) { QTest::keyClick(keyTarget(m), Qt::Key_Return); }});
        winInTwoMoves();
        QTest::mouseClick(ui().SpeedButton1, Qt::LeftButton);
    }
    ASSERT_EQ(grid.cell(1, 9), QStringLiteral("2")) << "the table is not full";
    ModalScript notEntered({readOpening(best_, afterOtherWin, 8)});
    winInTwoMoves();
    EXPECT_EQ(notEntered.seen(), std::vector<QString>{"TF_Best"});
    EXPECT_EQ(afterOtherWin.row, 1);

    // Only a win that opens no name dialog is told by the table's window, and only as it opens
    // on it.
    const QString holds = QStringLiteral("a table of the nine best results");
    EXPECT_EQ(afterWin.title, holds);
    EXPECT_EQ(afterButton.title, holds);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Solved in 2 clicks and [0-9]+ seconds?, not "
                                                  "among the nine best; ") +
                                   holds + QLatin1Char('$'))
                    .match(afterOtherWin.title)
                    .hasMatch())
        << afterOtherWin.title.toStdString();
    Opening later;
    ModalScript again({readOpening(best_, later, 0)});
    QTest::mouseClick(ui().SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(later.title, holds);
}

TEST_F(Accessibility, TheNameEditIsLabelledByTheDialogsTitle) {
    const Ui::TForm3& ui = WindowProbe::ui(*nameEntry_);
    QAccessibleInterface* edit = iface(ui.Edit1);
    EXPECT_EQ(edit->role(), QAccessible::EditableText);
    EXPECT_EQ(edit->text(QAccessible::Name), QStringLiteral("Введите имя:"));
    // The relation lets a reader find the label itself, not just its words. Each entry pairs an
    // interface with its relation, and the single one must lead to Label1.
    const auto labels = edit->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].first->object(), ui.Label1);

    // A typed name is read back as typed, markup and all.
    ui.Edit1->setText(QStringLiteral("<b>x</b>"));
    ASSERT_NE(edit->textInterface(), nullptr);
    EXPECT_EQ(edit->textInterface()->text(0, edit->textInterface()->characterCount()),
              QStringLiteral("<b>x</b>"));
}

TEST_F(Accessibility, TheAboutWindowsTextsAreReadOnceAndItsAddressIsALink) {
    const Ui::TAbout& ui = WindowProbe::ui(*about_);
    // A reader reads a dialog's labels of three words or more: the short lines go with those
    // above them, a sentence shown on two lines is read from its first, the second saying
    // nothing; a review reads each the same, through its text.
    const std::vector<std::pair<QWidget*, QString>> texts = {
        {ui.Label1, QStringLiteral("About")},
        {ui.ProductName, QStringLiteral("Zembrolt (пятнашки), Version 2.6")},
        {ui.Label2,
         QStringLiteral("Tamlo это обыкновенные пятнашки но с более красивым интэрфейсом")},
        {ui.Copyright, ui.Copyright->text()},
    };
    for (const auto& [label, text] : texts) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(iface(label)->role(), QAccessible::StaticText);
        EXPECT_EQ(nameOf(label), text);
        QAccessibleTextInterface* read = iface(label)->textInterface();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(0, read->characterCount()), text);
        EXPECT_FALSE(canPress(iface(label)));
    }
    EXPECT_TRUE(ui.Copyright->text().startsWith(QStringLiteral("Автор: ")));
    for (QWidget* continuing :
         {static_cast<QWidget*>(ui.Version), static_cast<QWidget*>(ui.Label3)}) {
        SCOPED_TRACE(continuing->objectName().toStdString());
        EXPECT_FALSE(continuing->property("text").toString().isEmpty());
        EXPECT_EQ(nameOf(continuing), QString());
        EXPECT_EQ(iface(continuing)->textInterface(), nullptr);
    }
    EXPECT_EQ(iface(ui.Label4)->role(), QAccessible::Link);
    EXPECT_EQ(nameOf(ui.Label4), ui.Label4->text());
    EXPECT_TRUE(canPress(iface(ui.Label4)));
    EXPECT_TRUE(iface(ui.Label4)->state().focusable);
    // The logo, a button to the same address, is named by what it does.
    EXPECT_TRUE(iface(ui.ProgramIcon)->state().focusable);
    EXPECT_EQ(iface(ui.ProgramIcon)->role(), QAccessible::Button);
    EXPECT_EQ(nameOf(ui.ProgramIcon), QStringLiteral("Write to the author"));
    EXPECT_TRUE(canPress(iface(ui.ProgramIcon)));
    EXPECT_EQ(iface(ui.i_u)->role(), QAccessible::Graphic) << "a frame picture is not a button";
    EXPECT_FALSE(canPress(iface(ui.i_u)));
    // What the window holds says each of its texts once.
    QAccessibleInterface* window = iface(about_);
    std::vector<QString> names;
    for (int i = 0; i < window->childCount(); ++i)
        names.push_back(window->child(i)->text(QAccessible::Name));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "a text twice";
}

// Each run of a text as "[run]language", through the text attributes a reader asks for.
QString languageRuns(QWidget* label) {
    QAccessibleTextInterface* read = iface(label)->textInterface();
    if (!read)
        return QStringLiteral("no text");
    QString out;
    for (int at = 0; at < read->characterCount();) {
        int start = -1;
        int end = -1;
        const QString attributes = read->attributes(at, &start, &end);
        if (start != at || end <= at)
            return out + QStringLiteral("bad run %1..%2 at %3").arg(start).arg(end).arg(at);
        QString language = QStringLiteral("none");
        for (const QString& a : attributes.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (a.startsWith(QStringLiteral("language:")))
                language = a.mid(9);
        }
        out += QLatin1Char('[') + read->text(start, end) + QLatin1Char(']') + language;
        at = end;
    }
    return out;
}

// Russian texts are read in a Russian voice and English ones in an English voice, a text that
// mixes them run by run.
TEST_F(Accessibility, TextsTellTheLanguageOfEachRun) {
    const Ui::TAbout& about = WindowProbe::ui(*about_);
    const Ui::TForm3& name = WindowProbe::ui(*nameEntry_);
    const QString author = about.Copyright->text().mid(7);
    const std::vector<std::pair<QWidget*, QString>> cases = {
        {name.Label1, QStringLiteral("[Введите имя:]ru")},
        {about.Label2, QStringLiteral("[Tamlo ]en[это обыкновенные пятнашки но с более красивым "
                                      "интэрфейсом]ru")},
        {about.Copyright, QStringLiteral("[Автор: ]ru[") + author + QStringLiteral("]en")},
        {about.ProductName, QStringLiteral("[Zembrolt (]en[пятнашки), ]ru[Version 2.6]en")},
        {about.Label1, QStringLiteral("[About]en")},
        {ui().Label1, QStringLiteral("[") + ui().Label1->text() + QStringLiteral("]en")},
    };
    for (const auto& [label, runs] : cases) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(languageRuns(label), runs);
    }
    EXPECT_TRUE(ui().Label1->text().startsWith(QStringLiteral("Tamlo ")));

    // Signs and digits before the first letter go with it; a text of none is English.
    tk::Label fixture;
    const std::vector<std::pair<QString, QString>> texts = {
        {QStringLiteral("(пятнашки) 15"), QStringLiteral("[(пятнашки) 15]ru")},
        {QStringLiteral("15: ход"), QStringLiteral("[15: ход]ru")},
        {QStringLiteral("15"), QStringLiteral("[15]en")},
        {QString(), QString()},
    };
    for (const auto& [text, runs] : texts) {
        fixture.setText(text);
        EXPECT_EQ(languageRuns(&fixture), runs) << text.toStdString();
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
    // From Qt 6.10 a control as a whole tells its locale too.
    const std::vector<std::pair<QWidget*, QString>> locales = {
        {nameEntry_, QStringLiteral("ru_RU")},      {name.Label1, QStringLiteral("ru_RU")},
        {about.Copyright, QStringLiteral("ru_RU")}, {about_, QStringLiteral("en_US")},
        {about.Label1, QStringLiteral("en_US")},    {about.Close_B, QStringLiteral("en_US")},
    };
    for (const auto& [control, locale] : locales) {
        SCOPED_TRACE(control->objectName().toStdString());
        QAccessibleAttributesInterface* attributes = iface(control)->attributesInterface();
        ASSERT_NE(attributes, nullptr);
        EXPECT_EQ(attributes->attributeValue(QAccessible::Attribute::Locale).toLocale().name(),
                  locale);
    }
#endif
}

} // namespace
