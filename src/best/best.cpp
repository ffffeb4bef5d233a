#include "best/best.h"

#include "ui_best.h"

#include <QKeyEvent>

#include "toolkit/application.h"
#include "toolkit/text.h"

namespace {
constexpr int kStripWidth = 227; // Close_B starts at 228
constexpr int kMargin = 5;

QString counted(std::int32_t n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}
} // namespace

TF_Best::TF_Best(QWidget& owner, const tk::FramePictures& frame)
    : tk::Dialog(owner), ui(std::make_unique<Ui::TF_Best>()) {
    ui->setupUi(this);
    tk::finishLayout(*this);
    setCentreOnDesktop(true);
    setActiveControl(ui->list);
    new tk::DragStrip(*this, kStripWidth);
    connect(ui->Close_B, &tk::FlatButton::clicked, this, tk::handler(this, &TF_Best::Close_BClick));
    // The title a reader names the window by is the one shown, not the one of the layout. The
    // title's own line, which a reader reads as the window opens, says what the window holds:
    // Orca 48 says nothing of the table when the focused row is empty, and says a window's
    // description twice.
    setAccessibleName(ui->Label1->text());
    tellOnOpening({});
    FormCreate(frame);
}

TF_Best::~TF_Best() = default;

tk::PictureCopy TF_Best::closeGlyph() const {
    return ui->Close_B->glyphCopy();
}

void TF_Best::FormCreate(const tk::FramePictures& frame) {
    tk::showFramePictures(tk::frameOf(*ui), frame);
    tk::StringGrid& grid = *ui->list;
    grid.setCell(0, 0, QStringLiteral("Name"));
    grid.setCell(1, 0, QStringLiteral("Clicks"));
    grid.setCell(2, 0, QStringLiteral("Time"));
}

void TF_Best::showTable(const game::BestTable& table, int newEntry, const QString& news) {
    tellOnOpening(news);
    tk::StringGrid& grid = *ui->list;
    for (int i = 1; i <= table.BestCount; ++i) {
        const game::TBestRec& e = table.BestList[static_cast<std::size_t>(i - 1)];
        grid.setCell(0, i, tk::fromAnsi(e.name));
        grid.setCell(1, i, QString::number(e.clicks));
        grid.setCell(2, i, QString::number(e.time));
    }
    // A reader hears a row's rank first, each number with what it counts, and a row with no
    // result as empty. (Orca 43 says no row header in a row it reads whole.)
    for (int i = 1; i < grid.rowCount(); ++i) {
        const bool held = i <= table.BestCount;
        const game::TBestRec& e = table.BestList[static_cast<std::size_t>(held ? i - 1 : 0)];
        grid.setCellReading(0, i,
                            QStringLiteral("%1, %2").arg(i).arg(held ? tk::fromAnsi(e.name)
                                                                     : QStringLiteral("empty")));
        grid.setCellReading(1, i, held ? counted(e.clicks, "click", "clicks") : QString());
        grid.setCellReading(2, i, held ? counted(e.time, "second", "seconds") : QString());
    }
    // Where a reader starts reading: never where the last visit left off.
    grid.setCurrent(0, newEntry >= 0 && newEntry < table.BestCount ? newEntry + 1 : 1);
    exec();
}

void TF_Best::tellOnOpening(const QString& news) {
    const QString holds = QStringLiteral("a table of the nine best results");
    const QString told = news.isEmpty() ? holds : news + QStringLiteral("; ") + holds;
    if (ui->Label1->accessibleName() != told)
        ui->Label1->setAccessibleName(told);
}

// Measured when the window is first shown, before the grid first paints, so in the surface's
// default font, not the grid's; and no face is loaded for a window that is not yet seen.
void TF_Best::FormShow() {
    if (sized_)
        return;
    sized_ = true;
    sizeColumns();
}

void TF_Best::sizeColumns() {
    tk::StringGrid& grid = *ui->list;
    const QString w15 = QStringLiteral("wwwwwwwwwwwwwww");
    const QString w5 = QStringLiteral("wwwww");
    grid.setColWidth(0, grid.canvasTextWidth(w15) + kMargin);
    grid.setColWidth(1, grid.canvasTextWidth(w5) + kMargin);
    grid.setColWidth(2, grid.canvasTextWidth(w5) + kMargin);
    grid.setRowHeight(grid.canvasTextHeight(QStringLiteral("Vexo")) + kMargin);
}

void TF_Best::Close_BClick() {
    close();
}

// Enter typed at the grid comes up from it; the grid keeps every other key it takes.
void TF_Best::FormKeyPress(QKeyEvent* event) {
    if (tk::isEnter(event))
        close();
    else
        event->ignore();
}
