#include "simpl/simpl.h"

#include "ui_simpl.h"

#include <QKeyEvent>
#include <algorithm>
#include <exception>
#include <initializer_list>
#include <optional>

#include "game/resultsfile.h"
#include "toolkit/application.h"
#include "toolkit/edge.h"
#include "toolkit/flatbutton.h"
#include "toolkit/fonts.h"
#include "toolkit/frame.h"
#include "toolkit/text.h"
#include "toolkit/window.h"
#include "version.h"

namespace {

constexpr int kFace = 50;
constexpr int kBoardLeft = 18;
constexpr int kBoardTop = 57;
constexpr int kStripWidth = 149; // the first strip button starts here

void drawNumber(tk::Picture& cell, std::int32_t number) {
    tk::Canvas& canvas = cell.canvas();
    canvas.setFontSize(20);
    canvas.setBold(true);
    canvas.setBrushClear(true);
    const QString text = QString::number(number);
    // Integer division truncates toward zero, also for a text larger than the face.
    canvas.textOut((kFace - canvas.textWidth(text)) / 2, (kFace - canvas.textHeight(text)) / 2,
                   text);
}

// Built first: the windows after it copy its pictures.
std::unique_ptr<Ui::Tmain> laidOut(Tmain& window) {
    auto ui = std::make_unique<Ui::Tmain>();
    ui->setupUi(&window);
    ui->Label1->setCaption(QStringLiteral("Tamlo ") + QLatin1String(kVersion));
    tk::finishLayout(window);
    return ui;
}

} // namespace

Tmain::Tmain(std::filesystem::path listFile, SeedSource seed, std::unique_ptr<tk::Ticker> timer,
             TableLoader load)
    : ui(laidOut(*this)), listFile_(std::move(listFile)), seed_(std::move(seed)),
      load_(std::move(load)), timer_(std::move(timer)), results_(*this, tk::picturesOf(frame())),
      about_(*this, tk::picturesOf(frame()), results_.closeGlyph()),
      nameEntry_(*this, tk::picturesOf(frame()), results_.closeGlyph()) {
    ui->klik->setAccessibleName(QStringLiteral("Clicks"));
    ui->sk->setAccessibleName(QStringLiteral("Seconds"));
    // Its hint smiles on the screen; a reader says what it does, not the punctuation.
    ui->Close_B->setAccessibleName(QStringLiteral("Close"));
    for (QWidget* own : std::initializer_list<QWidget*>{ui->Label1, ui->klik, ui->sk})
        own->setFont(tk::withoutStandIns(own->font()));
    if (listFile_.empty())
        listFile_ = game::listFileBesideExecutable();
    connect(timer_.get(), &tk::Ticker::timeout, this, tk::handler(this, &Tmain::Timer1Timer));
    connect(ui->SpeedButton1, &tk::FlatButton::clicked, this, tk::handler(this, &Tmain::N4Click));
    connect(ui->SpeedButton2, &tk::FlatButton::clicked, this,
            tk::handler(this, &Tmain::SpeedButton2Click));
    connect(ui->SpeedButton3, &tk::FlatButton::clicked, this,
            tk::handler(this, &Tmain::SpeedButton3Click));
    connect(ui->Hide_B, &tk::FlatButton::clicked, this, tk::handler(this, &Tmain::Hide_BClick));
    connect(ui->Close_B, &tk::FlatButton::clicked, this, tk::handler(this, &Tmain::Close_BClick));
    // On the band, dark at the top and light below: black alone would fade beside them. The
    // counters' digits reach their edges; the button's glyph leaves its ground round it.
    for (QWidget* counter : std::initializer_list<QWidget*>{ui->klik, ui->sk})
        tk::setFocusRingOutside(*counter, tk::kFocusRingWidth, true);
    tk::setFocusRingOutside(*ui->SpeedButton1, tk::kFocusRingWidth, true, tk::RingGrowth::Inwards);
    new tk::DragStrip(*this, kStripWidth);
}

Tmain::~Tmain() = default;

tk::Frame Tmain::frame() const {
    return tk::frameOf(*ui);
}

namespace {

QString counted(std::int32_t n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

QString placeOf(game::position p) {
    return QStringLiteral("row %1, column %2").arg(game::rowOf(p)).arg(game::colOf(p));
}

// A counter is named with its value: a reader says a control's name as it takes the focus, and
// again each time the name of the focused control changes, so only a new value renames it.
void nameWithValue(tk::StaticText& counter, const QString& name) {
    const QString named = name + QLatin1Char(' ') + counter.text();
    if (counter.accessibleName() != named)
        counter.setAccessibleName(named);
}

} // namespace

void Tmain::FormCreate() {
    // Whatever loading throws, the board is still dealt and its cells made: the message comes
    // after.
    std::exception_ptr loadFailure;
    try {
        load_(best_, listFile_);
    } catch (const game::FileError& e) {
        loadFailed_ = e.cause() != game::FileError::Cause::Content;
        loadFailure = std::current_exception();
    } catch (...) {
        loadFailed_ = true;
        loadFailure = std::current_exception();
    }
    game_.reset();
    timer_->setEnabled(false);
    showCounters();
    random_ = game::Random(seed_());
    game_.board().deal(random_, [this](game::position p) { createCell(p); });
    // The entry's name tells the whole deal: named as they were dealt, it could not.
    nameCells();
    setBoardStop(boardEntry());
    cell(boardEntry())->setFocus(Qt::OtherFocusReason);
    describeCells();
    tellResult();
    if (loadFailure)
        std::rethrow_exception(loadFailure);
}

void Tmain::setBoardStop(game::position p) {
    boardStop_ = p;
}

// The board is one stop: Tab leaves it from any cell and enters it at its current one, the other
// cells stepping aside meanwhile. Every cell takes the focus from the keys all the same, the
// arrows' moves give it.
bool Tmain::focusNextPrevChild(bool next) {
    for (tk::Picture* c : cells_) {
        if (c != cell(boardStop_))
            c->setFocusPolicy(Qt::NoFocus);
    }
    const bool moved = tk::Window::focusNextPrevChild(next);
    for (tk::Picture* c : cells_)
        c->setFocusPolicy(Qt::TabFocus);
    return moved;
}

void Tmain::createCell(game::position p) {
    auto* c = new tk::Picture(this);
    cells_[static_cast<std::size_t>(p - 1)] = c;
    c->setTag(p);
    c->setFocusPolicy(Qt::TabFocus);
    connect(c, &tk::Picture::clicked, this,
            [this, c] { tk::guarded([&] { ie2click(c->tag()); }); });
    connect(c, &tk::Picture::mouseDown, this,
            [this, c](Qt::MouseButton b) { tk::guarded([&] { Ie2MouseDown(c->tag(), b); }); });
    connect(c, &tk::Picture::mouseUp, this,
            [this, c](Qt::MouseButton b) { tk::guarded([&] { Ie2MouseUp(c->tag(), b); }); });
    c->setAutoSize(true);
    paintCell(p);
    c->move((game::colOf(p) - 1) * kFace + kBoardLeft, (game::rowOf(p) - 1) * kFace + kBoardTop);
    c->show();
}

void Tmain::showFace(tk::Picture* target, const tk::Picture* face, std::int32_t number) {
    target->setPicture(face->picture());
    if (number != 0)
        drawNumber(*target, number);
}

void Tmain::paintCell(game::position p) {
    paintFace(p);
    nameCell(p);
}

const tk::Picture* Tmain::faceOf(game::position p) const {
    const std::int32_t v = game_.board().value(p);
    return v == 0 ? ui->Ie3 : v == p ? ui->Ie2 : ui->Ie1;
}

void Tmain::paintFace(game::position p) {
    showFace(cell(p), faceOf(p), game_.board().value(p));
}

namespace {

// Every change told is an event a reader takes in before the next focus: only a new text is.
void setName(QWidget& w, const QString& name) {
    if (w.accessibleName() != name)
        w.setAccessibleName(name);
}

void setDescription(QWidget& w, const QString& description) {
    if (w.accessibleDescription() != description)
        w.setAccessibleDescription(description);
}

} // namespace

// Names are what a reader's review of the window reads: short; where the cell is, its description
// says when the cell takes the focus. Only a fresh deal's entry says more in its name, where the
// empty cell is: a reader may say a description it read a moment before over a changed one (Orca
// 48 keeps them for 2 s), and a player who deals twice in a row would hear the last deal's.
void Tmain::nameCell(game::position p) {
    const std::int32_t v = game_.board().value(p);
    QString name = v == 0   ? QStringLiteral("empty")
                   : v == p ? QStringLiteral("%1 at home").arg(v)
                            : QString::number(v);
    if (game_.GameOn() && game_.Clicks() == 0 && p == boardEntry())
        name += QStringLiteral(", new board, the empty cell at ") + placeOf(emptyCell());
    setName(*cell(p), name);
}

void Tmain::nameCells() {
    for (game::position p = 1; p <= game::kCells; ++p)
        nameCell(p);
}

game::position Tmain::boardEntry() const {
    return game_.board().value(1) != 0 ? 1 : 2;
}

void Tmain::describeCells() {
    for (game::position p = 1; p <= game::kCells; ++p)
        setDescription(*cell(p), placeOf(p));
}

game::position Tmain::emptyCell() const {
    for (game::position p = 1; p <= game::kCells; ++p) {
        if (game_.board().value(p) == 0)
            return p;
    }
    return game::kCells;
}

QString Tmain::resultText() const {
    return QStringLiteral("Solved in %1 and %2")
        .arg(counted(game_.Clicks(), "click", "clicks"),
             counted(game_.Seconds(), "second", "seconds"));
}

void Tmain::tellResult() {
    setDescription(*ui->SpeedButton1, game_.GameOn() ? QString() : resultText());
}

void Tmain::showCounters() {
    ui->klik->setText(QString::number(game_.Clicks()));
    ui->sk->setText(QString::number(game_.Seconds()));
    nameWithValue(*ui->klik, QStringLiteral("Clicks"));
    nameWithValue(*ui->sk, QStringLiteral("Seconds"));
}

void Tmain::ie2click(game::position p) {
    moveTile(p, false);
}

void Tmain::moveTile(game::position p, bool fromKeys) {
    const bool boardFocused =
        std::find(cells_.begin(), cells_.end(), focusWidget()) != cells_.end();
    const game::ClickOutcome outcome = game_.click(p);
    if (outcome.clock != game::Clock::Unchanged)
        timer_->setEnabled(outcome.clock == game::Clock::Run);
    if (outcome.move) {
        paintCell(outcome.move->to);
        // The board's current cell follows the moved tile, so that it never is the empty cell:
        // a reader says a focused control only as it takes the focus, so a tile moving into
        // a focused cell would go unheard.
        setBoardStop(outcome.move->to);
        // Not on the winning move: the windows it opens take the focus, and a reader that took
        // a focus here only after their activation would say this window between theirs.
        if ((fromKeys || boardFocused) && !outcome.solved)
            cell(outcome.move->to)
                ->setFocus(fromKeys ? Qt::ShortcutFocusReason : Qt::OtherFocusReason);
        paintCell(outcome.move->from);
        showCounters();
        if (game_.Clicks() == 1)
            nameCells();
    }
    if (!outcome.solved)
        return;
    // New Game is what a winner presses next, and tells the result when the windows that follow
    // have closed; a reader hears it first with the name that it asks.
    tellResult();
    newGameNext_ = true;
    const std::int32_t clicks = game_.Clicks();
    const std::int32_t seconds = game_.Seconds();
    const int slot = game::rankResult(best_, clicks, seconds);
    if (slot >= 0) {
        if (std::optional<QString> name = nameEntry_.ask(resultText()))
            EnteredName = *name;
        game::insertResult(best_, slot, {tk::toAnsi(EnteredName), clicks, seconds});
        // Only a run's nine best can enter the stored table at Close: a run of any length keeps
        // nine.
        const int place = game::rankResult(wins_, clicks, seconds);
        if (place >= 0)
            game::insertResult(wins_, place, best_.BestList[slot]);
    }
    // A result the table does not take opens no name dialog: the table's window tells it.
    ShowBestList(slot, slot >= 0 ? QString()
                                 : resultText() + QStringLiteral(", not among the nine best"));
    focusNewGame();
}

// Once a window has opened over this one, which then is no longer active: New Game takes the
// focus unheard, and is said with this window as it comes back. (Focused before, a reader that
// takes a new window before an older focus would say New Game between the window's title and its
// focused control, and the window again after.)
void Tmain::focusNewGame() {
    if (!newGameNext_)
        return;
    newGameNext_ = false;
    ui->SpeedButton1->setFocus(Qt::OtherFocusReason);
}

void Tmain::Ie2MouseDown(game::position p, Qt::MouseButton button) {
    const std::int32_t v = game_.board().value(p);
    if (button == Qt::LeftButton && v != 0)
        showFace(cell(p), ui->ie4, v);
}

void Tmain::Ie2MouseUp(game::position p, Qt::MouseButton) {
    if (game_.board().value(p) != 0)
        paintCell(p);
}

void Tmain::Timer1Timer() {
    if (game_.tick())
        showCounters();
}

void Tmain::N4Click() {
    timer_->setEnabled(false);
    game_.newGame(random_, [this](game::position p) { paintFace(p); });
    showCounters();
    // The player goes on at the board, where a reader says where the new deal's empty cell is.
    // The entry is named before it takes the focus, the others after: a reader that takes its
    // events in turn would otherwise work through every cell's change before it says the focus.
    const game::position entry = boardEntry();
    setBoardStop(entry);
    nameCell(entry);
    cell(entry)->setFocus(Qt::OtherFocusReason);
    nameCells();
    tellResult();
}

void Tmain::Hide_BClick() {
    // The seconds stand still until the next move.
    timer_->setEnabled(false);
    tk::Application::instance()->minimize();
}

void Tmain::Close_BClick() {
    // On failure the window stays open with the table as it was.
    if (!loadFailed_) {
        game::saveBestTable(best_, listFile_);
        close();
        return;
    }
    game::BestTable stored;
    try {
        load_(stored, listFile_);
    } catch (const game::FileError& e) {
        // A short last record: its whole ones are the table, as at a start.
        if (e.cause() != game::FileError::Cause::Content)
            throw;
    }
    // In rank order, equal ones in the order won: the same table as ranking every win as won.
    for (int i = 0; i < wins_.BestCount; ++i) {
        const game::TBestRec& win = wins_.BestList[i];
        const int slot = game::rankResult(stored, win.clicks, win.time);
        if (slot >= 0)
            game::insertResult(stored, slot, win);
    }
    game::saveBestTable(stored, listFile_);
    best_ = stored;
    loadFailed_ = false;
    close();
}

void Tmain::SpeedButton2Click() {
    about_.exec();
}

void Tmain::SpeedButton3Click() {
    ShowBestList();
}

void Tmain::ShowBestList(int newEntry, const QString& news) {
    results_.showTable(best_, newEntry, news);
}

void Tmain::slideTile(game::Direction direction) {
    if (const std::optional<game::position> tile = game_.board().tileSliding(direction))
        moveTile(*tile, true);
}

// On a screen of another scale the faces take their other size, once the window has taken its
// new scale: then the cells show them anew.
bool Tmain::event(QEvent* event) {
    // After a win, a window has opened over this one.
    if (event->type() == QEvent::WindowDeactivate)
        focusNewGame();
    if (tk::scaleMayHaveChanged(event))
        QMetaObject::invokeMethod(
            this,
            [this] {
                for (tk::Picture* face : {ui->Ie1, ui->Ie2, ui->Ie3, ui->ie4})
                    face->followScale();
                // A cell shows a copy of its face: drawn again only if the face took a new scale.
                for (game::position p = 1; p <= game::kCells; ++p) {
                    if (cell(p)->picture().devicePixelRatio() !=
                        faceOf(p)->picture().devicePixelRatio())
                        paintCell(p);
                }
            },
            Qt::QueuedConnection);
    return tk::Window::event(event);
}

// An arrow with no modifier but the keypad's, wherever the focus is: no control here takes
// arrows. (A shortcut would take the key before a screen reader could, which keeps the keypad's.)
void Tmain::keyPressEvent(QKeyEvent* event) {
    std::optional<game::Direction> direction;
    if (!(event->modifiers() & ~Qt::KeypadModifier)) {
        switch (event->key()) {
        case Qt::Key_Left:
            direction = game::Direction::Left;
            break;
        case Qt::Key_Right:
            direction = game::Direction::Right;
            break;
        case Qt::Key_Up:
            direction = game::Direction::Up;
            break;
        case Qt::Key_Down:
            direction = game::Direction::Down;
            break;
        default:
            break;
        }
    }
    if (!direction) {
        tk::Window::keyPressEvent(event);
        return;
    }
    tk::guarded([&] { slideTile(*direction); });
}
