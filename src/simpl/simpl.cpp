#include "simpl/simpl.h"

#include "ui_simpl.h"

#include <QScopeGuard>
#include <exception>
#include <initializer_list>
#include <optional>

#include "abot/abot.h"
#include "best/best.h"
#include "game/resultsfile.h"
#include "inter/inter.h"
#include "toolkit/accessible.h"
#include "toolkit/align.h"
#include "toolkit/application.h"
#include "toolkit/fonts.h"
#include "toolkit/frame.h"
#include "toolkit/text.h"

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

game::Direction directionOf(tk::Arrow arrow) {
    switch (arrow) {
    case tk::Arrow::Left:
        return game::Direction::Left;
    case tk::Arrow::Right:
        return game::Direction::Right;
    case tk::Arrow::Up:
        return game::Direction::Up;
    case tk::Arrow::Down:
        break;
    }
    return game::Direction::Down;
}

} // namespace

Tmain::Tmain(std::filesystem::path listFile, SeedSource seed, std::unique_ptr<tk::Ticker> timer,
             TableLoader load)
    : ui(std::make_unique<Ui::Tmain>()), listFile_(std::move(listFile)), seed_(std::move(seed)),
      load_(std::move(load)), timer_(std::move(timer)) {
    ui->setupUi(this);
    ui->klik->setAccessibleName(QStringLiteral("Clicks"));
    ui->sk->setAccessibleName(QStringLiteral("Seconds"));
    for (QWidget* own : std::initializer_list<QWidget*>{ui->Label1, ui->klik, ui->sk})
        own->setFont(tk::withoutStandIns(own->font()));
    tk::alignEdges({{ui->i_u, tk::Side::Top},
                    {ui->Image3, tk::Side::Top},
                    {ui->i_d, tk::Side::Bottom},
                    {ui->i_l, tk::Side::Left},
                    {ui->i_r, tk::Side::Right}});
    if (listFile_.empty())
        listFile_ = game::listFileBesideExecutable();
    timer_->onTimer = [this] { Timer1Timer(); };
    ui->SpeedButton1->onClick = [this] { N4Click(); };
    ui->SpeedButton2->onClick = [this] { SpeedButton2Click(); };
    ui->SpeedButton3->onClick = [this] { SpeedButton3Click(); };
    ui->Hide_B->onClick = [this] { Hide_BClick(); };
    ui->Close_B->onClick = [this] { Close_BClick(); };
}

Tmain::~Tmain() = default;

tk::Frame Tmain::frame() const {
    return tk::frameOf(*ui);
}

void Tmain::attach(TF_Best& bestWindow, TAbout& aboutWindow, TForm3& nameWindow) {
    best = &bestWindow;
    about = &aboutWindow;
    nameEntry = &nameWindow;
}

void Tmain::FormCreate() {
    // Whatever loading throws, the board is still dealt and its cells made: the message comes
    // after.
    std::exception_ptr loadFailure;
    try {
        load_(best_, listFile_);
    } catch (...) {
        loadFailure = std::current_exception();
    }
    play([](game::Game& g) { g.reset(); });
    showCounters();
    random_ = game::Random(seed_());
    game_.board().deal(random_, [this](game::position p) { createCell(p); });
    if (loadFailure)
        std::rethrow_exception(loadFailure);
}

void Tmain::createCell(game::position p) {
    auto* c = new tk::Picture(this);
    cells_[static_cast<std::size_t>(p - 1)] = c;
    c->setTag(p);
    c->onClick = [this, c] { ie2click(c->tag()); };
    c->onMouseDown = [this, c](Qt::MouseButton b) { Ie2MouseDown(c->tag(), b); };
    c->onMouseUp = [this, c](Qt::MouseButton b) { Ie2MouseUp(c->tag(), b); };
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
    const std::int32_t v = game_.board().value(p);
    const tk::Picture* face = v == 0 ? ui->Ie3 : v == p ? ui->Ie2 : ui->Ie1;
    showFace(cell(p), face, v);
    cell(p)->setAccessibleName(v == 0 ? QStringLiteral("empty") : QString::number(v));
    cell(p)->setAccessibleDescription(v == p ? QStringLiteral("at home") : QString());
}

template <class Change>
auto Tmain::play(Change change) -> decltype(change(std::declval<game::Game&>())) {
    const auto follow = qScopeGuard([this] { timer_->setEnabled(game_.timerEnabled()); });
    return change(game_);
}

void Tmain::showCounters() {
    ui->klik->setText(QString::number(game_.Clicks()));
    ui->sk->setText(QString::number(game_.Seconds()));
    tk::announceTextChange(*ui->klik);
    tk::announceTextChange(*ui->sk);
}

void Tmain::ie2click(game::position p) {
    const game::ClickOutcome outcome = play([p](game::Game& g) { return g.click(p); });
    if (outcome.move) {
        paintCell(outcome.move->to);
        paintCell(outcome.move->from);
        showCounters();
    }
    if (!outcome.solved)
        return;
    const std::int32_t clicks = game_.Clicks();
    const std::int32_t seconds = game_.Seconds();
    const int slot = game::rankResult(best_, clicks, seconds);
    if (slot >= 0) {
        if (std::optional<QString> name = nameEntry->ask())
            EnteredName = *name;
        game::insertResult(best_, slot, {tk::toAnsi(EnteredName), clicks, seconds});
    }
    ShowBestList(slot);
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
    play([this](game::Game& g) { g.newGame(random_, [this](game::position p) { paintCell(p); }); });
    showCounters();
}

void Tmain::Hide_BClick() {
    play([](game::Game& g) { g.hide(); });
    tk::Application::instance()->minimize();
}

void Tmain::Close_BClick() {
    game::saveBestTable(best_, listFile_); // on failure the window stays open
    close();
}

void Tmain::SpeedButton2Click() {
    about->showModal();
}

void Tmain::SpeedButton3Click() {
    ShowBestList();
}

void Tmain::ShowBestList(int newEntry) {
    best->showTable(best_, newEntry);
}

void Tmain::FormArrowKey(tk::Arrow arrow) {
    if (const std::optional<game::position> tile = game_.board().tileSliding(directionOf(arrow)))
        ie2click(*tile);
}

bool Tmain::HitTestCaptionStrip(QPoint screen) const {
    return tk::inCaptionStrip(pos(), screen, kStripWidth);
}
