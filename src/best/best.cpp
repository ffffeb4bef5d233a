#include "best/best.h"

#include "simpl/simpl.h"
#include "toolkit/frame.h"

namespace {
constexpr int kStripWidth = 227; // Close_B starts at 228
constexpr int kMargin = 5;
} // namespace

TF_Best::TF_Best(Tmain& owner) : tk::Window(&owner), main_(owner) {
    ui.setupUi(this);
    tk::alignFrame(tk::frameOf(ui), ui.list);
    setCentreOnDesktop(true);
    ui.Close_B->onClick = [this] { Close_BClick(); };
    ui.list->onKeyPress = [this](int& key) { FormKeyPress(key); };
}

void TF_Best::FormCreate() {
    tk::copyFramePictures(main_.frame(), tk::frameOf(ui));
    tk::StringGrid& grid = *ui.list;
    grid.setCell(0, 0, QStringLiteral("Name"));
    grid.setCell(1, 0, QStringLiteral("Clicks"));
    grid.setCell(2, 0, QStringLiteral("Time"));
}

// Measured when the window is first shown, before the grid first paints, so in the surface's
// default font, not the grid's; and no face is loaded for a window that is not yet seen.
void TF_Best::sizeColumns() {
    tk::StringGrid& grid = *ui.list;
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

void TF_Best::FormKeyPress(int& key) {
    if (key == 13)
        close();
}

bool TF_Best::HitTestCaptionStrip(QPoint screen) const {
    return tk::inCaptionStrip(pos(), screen, kStripWidth);
}

void TF_Best::showEvent(QShowEvent* event) {
    if (!sized_) {
        sized_ = true;
        sizeColumns();
    }
    tk::Window::showEvent(event);
    ui.list->setFocus(Qt::ActiveWindowFocusReason);
}
