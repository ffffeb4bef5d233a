/*
 * Keeps a table of strings and paints it cell by cell, with row 0 as a header that scrolls along
 * with the rest. Column widths, row count and row height make up contentSize, from which
 * updateScrollBars sets both ranges, so a setter that changes one of them calls it. Painting
 * subtracts the scroll values and a mouse press adds them back, so both reckon in the same content
 * coordinates. Arrow keys and the mouse move the current cell through setCurrent, which keeps it
 * inside the table.
 */
#include "toolkit/stringgrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "toolkit/fonts.h"
#include "toolkit/window.h"

namespace tk {

StringGrid::StringGrid(QWidget* parent)
    : QAbstractScrollArea(parent),
      canvasFont_(pixelFont(QStringLiteral("MS Sans Serif"), pointsToPixels(8))) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    setColCount(1);
}

void StringGrid::setColCount(int n) {
    // At least one column stays. Added columns start 64 wide, and the others keep their widths.
    widths_.resize(static_cast<std::size_t>(qMax(1, n)), 64);
    for (QStringList& row : cells_)
        row.resize(colCount());
    updateScrollBars();
}

void StringGrid::setRowCount(int n) {
    rows_ = qMax(1, n);
    cells_.resize(static_cast<std::size_t>(rows_), QStringList());
    // Each row holds one string per column, because painting indexes the cells without checking;
    // new rows start out empty.
    for (QStringList& row : cells_)
        row.resize(colCount());
    // Fewer rows may cut off the current one, which then moves to the last that is left.
    curRow_ = qMin(curRow_, rows_ - 1);
    updateScrollBars();
}

void StringGrid::setColWidth(int col, int width) {
    widths_.at(static_cast<std::size_t>(col)) = width;
    updateScrollBars();
}

void StringGrid::setRowHeight(int height) {
    rowHeight_ = height;
    updateScrollBars();
}

void StringGrid::setCellColor(const QColor& c) {
    cellColor_ = c;
    viewport()->update();
}

QString StringGrid::cell(int col, int row) const {
    return cells_.at(static_cast<std::size_t>(row)).at(col);
}

void StringGrid::setCell(int col, int row, const QString& text) {
    cells_.at(static_cast<std::size_t>(row))[col] = text;
    viewport()->update();
}

int StringGrid::canvasTextWidth(const QString& text) const {
    // Until the first paint the text is measured in canvasFont_, afterwards in the widget's own
    // font, so the same text can give another width once the grid has been shown.
    return surfaceTextWidth(painted_ ? font() : canvasFont_, text);
}

int StringGrid::canvasTextHeight(const QString& text) const {
    (void)text; // the line height, whatever the letters
    return surfaceLineHeight(painted_ ? font() : canvasFont_);
}

QSize StringGrid::contentSize() const {
    // Lines stand between cells: n cells need n - 1 of them to fit.
    int w = -kLineWidth;
    for (int cw : widths_)
        w += cw + kLineWidth;
    return {w, rows_ * (rowHeight_ + kLineWidth) - kLineWidth};
}

QSize StringGrid::viewportSizeHint() const {
    return contentSize();
}

void StringGrid::updateScrollBars() {
    // Each bar takes room from the other direction, so decide both before setting either.
    const QSize content = contentSize();
    const QSize room = maximumViewportSize();
    const int barWidth = verticalScrollBar()->sizeHint().width();
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    bool needV = content.height() > room.height();
    const bool needH = content.width() > room.width() - (needV ? barWidth : 0);
    // A horizontal bar can make the vertical one necessary. With room 100 by 100, bars of 15 and
    // content 110 by 90, the height fits until the horizontal bar leaves 85; the view is then 85
    // by 85 and the ranges end at 25 and 5. needH wants no second look, since needV turns true
    // here only when needH already is.
    needV = needV || (needH && content.height() > room.height() - barHeight);
    const QSize view(room.width() - (needV ? barWidth : 0),
                     room.height() - (needH ? barHeight : 0));
    // A range of 0 to 0 hides a bar under the as-needed policy.
    horizontalScrollBar()->setRange(0, qMax(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, qMax(0, content.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    viewport()->update();
}

void StringGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void StringGrid::paintEvent(QPaintEvent*) {
    // From here on the canvas measurements use the widget's font.
    painted_ = true;
    QPainter p(viewport());
    p.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    // Covers the larger of content and viewport, so no strip beside or below a small table is left
    // unpainted.
    p.fillRect(QRect(QPoint(0, 0), contentSize().expandedTo(viewport()->size())), cellColor_);
    p.setFont(font());
    const QColor fixedColor = palette().color(QPalette::Button);
    const QColor lineColor = palette().color(QPalette::Dark);
    int y = 0;
    for (int row = 0; row < rows_; ++row) {
        int x = 0;
        for (int col = 0; col < colCount(); ++col) {
            QRect cellRect(x, y, colWidth(col), rowHeight_);
            if (row == 0) {
                p.fillRect(cellRect, fixedColor);
                p.setPen(palette().color(QPalette::ButtonText));
            } else {
                p.setPen(palette().color(QPalette::Text));
            }
            p.drawText(cellRect.adjusted(2, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop,
                       cells_[static_cast<std::size_t>(row)][col]);
            if (row > 0 && row == curRow_ && col == curCol_ && hasFocus()) {
                p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
                // A one-pixel pen draws along the right and bottom just past the rectangle, so one
                // pixel less keeps the dots inside the cell.
                p.drawRect(cellRect.adjusted(0, 0, -1, -1));
            }
            x += colWidth(col);
            // Runs on through the gap below the row, so the column lines are unbroken from top to
            // bottom.
            p.fillRect(QRect(x, y, kLineWidth, rowHeight_ + kLineWidth), lineColor);
            x += kLineWidth;
        }
        y += rowHeight_;
        if (row == 0) // only the header row is ruled off
            p.fillRect(QRect(0, y, x, kLineWidth), lineColor);
        y += kLineWidth;
    }
}

void StringGrid::setCurrent(int col, int row) {
    curCol_ = qBound(0, col, colCount() - 1);
    // Row 0 is the header and is taken only when there is no other: of 5 rows, 0 becomes 1 and 9
    // becomes 4.
    curRow_ = qBound(qMin(1, rows_ - 1), row, rows_ - 1);
    viewport()->update();
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
    // The handler comes first, and a key it keeps moves nothing.
    if (handlerKeptKey(onKeyPress, event))
        return;
    switch (event->key()) {
    case Qt::Key_Up:
        // Steps past an edge need no check here, as setCurrent bounds them.
        setCurrent(curCol_, curRow_ - 1);
        break;
    case Qt::Key_Down:
        setCurrent(curCol_, curRow_ + 1);
        break;
    case Qt::Key_Left:
        setCurrent(curCol_ - 1, curRow_);
        break;
    case Qt::Key_Right:
        setCurrent(curCol_ + 1, curRow_);
        break;
    case Qt::Key_Home:
        setCurrent(0, curRow_);
        break;
    case Qt::Key_End:
        setCurrent(colCount() - 1, curRow_);
        break;
    default:
        // Left unaccepted, the key goes on to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
    QPoint at = event->position().toPoint() +
                QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    int row = at.y() / (rowHeight_ + kLineWidth);
    int x = 0;
    for (int col = 0; col < colCount(); ++col) {
        x += colWidth(col) + kLineWidth;
        if (at.x() < x) {
            // A press on the header, below the last row or right of the last column leaves the
            // current cell alone, yet still takes the focus.
            if (row > 0 && row < rows_)
                setCurrent(col, row);
            break;
        }
    }
    setFocus(Qt::MouseFocusReason);
}

} // namespace tk
