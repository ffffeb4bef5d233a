#include "toolkit/stringgrid.h"

#include <QAbstractItemDelegate>
#include <QAbstractTableModel>
#include <QAccessible>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <vector>

#include "toolkit/fonts.h"
#include "toolkit/window.h"

namespace tk {

// The texts by column and row, row 0 the header's: the view's header reads that row, its rows
// the ones under it.
class StringGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size()) - 1;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : columns_;
    }
    // A reader reads a cell's reading where it has one, else its text.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        if (role == Qt::AccessibleTextRole) {
            const QString reading = readings_.value({index.column(), index.row() + 1});
            return reading.isEmpty() ? QVariant() : reading;
        }
        if (role != Qt::DisplayRole)
            return {};
        return text(index.column(), index.row() + 1);
    }
    // The rows have no headers: a reader would say a row's number before its cells.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            section >= columns_)
            return {};
        return text(section, 0);
    }
    // Not selectable, as the view selects nothing: a reader would say "not selected" of each.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    QString text(int col, int row) const { return rows_.at(static_cast<std::size_t>(row)).at(col); }
    void setReading(int col, int row, const QString& reading) {
        if (readings_.value({col, row}) == reading)
            return;
        if (reading.isEmpty())
            readings_.remove({col, row});
        else
            readings_.insert({col, row}, reading);
        if (row > 0) {
            const QModelIndex at = index(row - 1, col);
            emit dataChanged(at, at, {Qt::AccessibleTextRole});
        }
    }
    void setText(int col, int row, const QString& text) {
        rows_.at(static_cast<std::size_t>(row))[col] = text;
        if (row == 0) {
            emit headerDataChanged(Qt::Horizontal, col, col);
        } else {
            const QModelIndex at = index(row - 1, col);
            emit dataChanged(at, at, {Qt::DisplayRole});
        }
    }

    // Texts stay where they were; Qt's view keeps its current cell and column widths.
    void setColumns(int n) {
        if (n > columns_)
            beginInsertColumns({}, columns_, n - 1);
        else if (n < columns_)
            beginRemoveColumns({}, n, columns_ - 1);
        else
            return;
        const bool added = n > columns_;
        columns_ = n;
        for (QStringList& row : rows_)
            row.resize(n);
        if (added)
            endInsertColumns();
        else
            endRemoveColumns();
    }
    // With the header row.
    void setRows(int n) {
        const int data = rowCount();
        if (n - 1 > data)
            beginInsertRows({}, data, n - 2);
        else if (n - 1 < data)
            beginRemoveRows({}, n - 1, data - 1);
        else
            return;
        rows_.resize(static_cast<std::size_t>(n), QStringList());
        for (QStringList& row : rows_)
            row.resize(columns_);
        if (n - 1 > data)
            endInsertRows();
        else
            endRemoveRows();
    }

private:
    std::vector<QStringList> rows_{QStringList()};
    QHash<std::pair<int, int>, QString> readings_; // by column and row
    int columns_ = 0;
};

namespace {

// A cell in the grid's look: its ground, its text from 2 px in, and the line on its right; the
// header's cells are ruled off below too. `section` holds the cell and the lines that follow it.
void paintCell(QPainter& p, const StringGrid& grid, const QRect& section, const QString& text,
               bool header, bool focused) {
    const QPalette& palette = grid.palette();
    const QRect cell(section.topLeft(),
                     QSize(section.width() - StringGrid::kLineWidth, grid.rowHeight()));
    p.fillRect(section, header ? palette.color(QPalette::Button) : grid.cellColor());
    p.setFont(grid.font());
    p.setPen(palette.color(header ? QPalette::ButtonText : QPalette::Text));
    p.drawText(cell.adjusted(2, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop, text);
    if (focused) {
        // The stroke lies wholly inside the cell: centred on its edge, half of the top line fell
        // on the header's device rows at scales other than 1 and was lost there.
        QPen pen(palette.color(QPalette::Text), 1, Qt::DotLine);
        pen.setDashOffset(2);
        p.setPen(pen);
        p.drawRect(QRectF(cell.adjusted(0, 0, -1, -1)).translated(0.5, 0.5));
    }
    const QColor line = palette.color(QPalette::Dark);
    p.fillRect(QRect(cell.right() + 1, section.top(), StringGrid::kLineWidth, section.height()),
               line);
    if (header)
        p.fillRect(
            QRect(section.left(), cell.bottom() + 1, section.width(), StringGrid::kLineWidth),
            line);
}

class CellDelegate : public QAbstractItemDelegate {
public:
    explicit CellDelegate(StringGrid* grid) : QAbstractItemDelegate(grid), grid_(*grid) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        paintCell(*p, grid_, option.rect, index.data().toString(), false,
                  showsFocus(grid_) && index == grid_.currentIndex());
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return {grid_.colWidth(index.column()), grid_.rowHeight()};
    }

private:
    const StringGrid& grid_;
};

// The header row, drawn as the cells are, on the cells' ground where the columns end.
class HeaderRow : public QHeaderView {
public:
    explicit HeaderRow(StringGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(*grid) {}

protected:
    // The sections and the row's height are set, never measured: measuring loaded fonts whose
    // sizes nothing used, for a window not yet shown.
    QSize sectionSizeFromContents(int) const override { return {0, 0}; }
    void paintEvent(QPaintEvent*) override {
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), grid_.cellColor());
        for (int col = 0; col < count(); ++col) {
            const QRect section(sectionViewportPosition(col), 0, sectionSize(col), height());
            paintCell(p, grid_, section, grid_.cell(col, 0), true, false);
        }
    }

private:
    const StringGrid& grid_;
};

} // namespace

StringGrid::StringGrid(QWidget* parent)
    : QTableView(nullptr), model_(new StringGridModel(this)),
      canvasFont_(pixelFont(QStringLiteral("MS Sans Serif"), pointsToPixels(8))) {
    // Made without a parent, Qt's own headers measure in the application's font, which the name
    // edit loads anyway, not in the window's.
    setParent(parent);
    setHorizontalHeader(new HeaderRow(this));
    setModel(model_);
    setItemDelegate(new CellDelegate(this));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
    setShowGrid(false);
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    verticalHeader()->hide();
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setMinimumSectionSize(0);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    horizontalHeader()->setDefaultSectionSize(64 + kLineWidth);
    horizontalHeader()->setSectionsClickable(false);
    setColCount(1);
    layOutRows();
}

StringGrid::~StringGrid() = default;

int StringGrid::colCount() const {
    return model_->columnCount();
}

void StringGrid::setColCount(int n) {
    model_->setColumns(qMax(1, n));
    setCurrent(currentCol(), currentRow());
}

int StringGrid::rowCount() const {
    return model_->rowCount() + 1;
}

void StringGrid::setRowCount(int n) {
    model_->setRows(qMax(1, n));
    layOutRows();
    setCurrent(currentCol(), currentRow());
}

int StringGrid::colWidth(int col) const {
    return horizontalHeader()->sectionSize(col) - kLineWidth;
}

void StringGrid::setColWidth(int col, int width) {
    horizontalHeader()->resizeSection(col, width + kLineWidth);
}

void StringGrid::setRowHeight(int height) {
    rowHeight_ = height;
    layOutRows();
}

// Each row owns the line under it but the last: n rows of height h take n * (h + 1) - 1 px.
void StringGrid::layOutRows() {
    QHeaderView* rows = verticalHeader();
    for (int row = 0; row < rows->count(); ++row)
        rows->resizeSection(row, row + 1 < rows->count() ? rowHeight_ + kLineWidth : rowHeight_);
    horizontalHeader()->setFixedHeight(rowHeight_ + kLineWidth);
}

QColor StringGrid::cellColor() const {
    return palette().color(QPalette::Base);
}

void StringGrid::setCellColor(const QColor& c) {
    QPalette p = palette();
    p.setColor(QPalette::Base, c);
    setPalette(p);
}

QString StringGrid::cell(int col, int row) const {
    return model_->text(col, row);
}

void StringGrid::setCellReading(int col, int row, const QString& reading) {
    model_->setReading(col, row, reading);
}

void StringGrid::setCell(int col, int row, const QString& text) {
    model_->setText(col, row, text);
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

int StringGrid::currentCol() const {
    return qMax(0, currentIndex().column());
}

int StringGrid::currentRow() const {
    return currentIndex().row() + 1;
}

void StringGrid::setCurrent(int col, int row) {
    if (model_->rowCount() == 0)
        return;
    const QModelIndex at =
        model_->index(qBound(1, row, rowCount() - 1) - 1, qBound(0, col, colCount() - 1));
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    // The focus mark shows from the first key on, and goes with a click, moved or not.
    viewport()->update();
}

// The view paints its cells; the grid itself only its border, and the corner between two scroll
// bars.
bool StringGrid::event(QEvent* event) {
    if (event->type() != QEvent::Paint)
        return QTableView::event(event);
    paintBorder();
    return true;
}

// The sunken border as filled bands of whole logical pixels: drawn as lines, as a frame draws it,
// two lines of one pixel leave a device row uncovered between them at some scales, where the
// window's navy shows.
void StringGrid::paintBorder() {
    QPainter p(this);
    const QColor dark = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const int w = width();
    const int h = height();
    const qreal device = 1.0 / devicePixelRatioF();
    for (int i = 0; i < frameWidth(); ++i) {
        p.fillRect(QRect(i, i, w - 1 - 2 * i, 1), dark);
        p.fillRect(QRect(i, i, 1, h - 1 - 2 * i), dark);
        p.fillRect(QRect(i, h - 1 - i, w - 2 * i, 1), light);
        p.fillRect(QRect(w - 1 - i, i, 1, h - 2 * i), light);
        // Where a line's end reaches: the first device pixel of the two corners it meets.
        if (device <= 0.5) {
            p.fillRect(QRectF(w - 1 - i, i, device, device), dark);
            p.fillRect(QRectF(i, h - 1 - i, device, device), dark);
        }
    }
    const QScrollBar* across = horizontalScrollBar();
    const QScrollBar* down = verticalScrollBar();
    if (across->isVisible() && down->isVisible()) {
        QStyleOption corner;
        corner.initFrom(this);
        corner.rect =
            QRect(QPoint(down->mapTo(this, QPoint()).x(), across->mapTo(this, QPoint()).y()),
                  QSize(down->width(), across->height()));
        style()->drawPrimitive(QStyle::PE_PanelScrollAreaCorner, &corner, &p, this);
    }
}

void StringGrid::paintEvent(QPaintEvent* event) {
    painted_ = true;
    QTableView::paintEvent(event);
}

// The keys of a string grid and no more: no search by typing, no paging, no copying. The others
// (Enter among them) go up to the window.
void StringGrid::keyPressEvent(QKeyEvent* event) {
    const int col = currentCol();
    const int row = currentRow();
    switch (event->key()) {
    case Qt::Key_Up:
        setCurrent(col, row - 1);
        break;
    case Qt::Key_Down:
        setCurrent(col, row + 1);
        break;
    case Qt::Key_Left:
        setCurrent(col - 1, row);
        break;
    case Qt::Key_Right:
        setCurrent(col + 1, row);
        break;
    case Qt::Key_Home:
        setCurrent(0, row);
        break;
    case Qt::Key_End:
        setCurrent(colCount() - 1, row);
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid())
        setCurrent(at.column(), at.row() + 1);
}

// A drag does not move the current cell.
void StringGrid::mouseMoveEvent(QMouseEvent* event) {
    event->ignore();
}

// Qt tells a reader of the grid's focus once this has run, and of the current cell only when it
// moves: the reader, which reads a table from its focused cell, is told that cell after.
void StringGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    QMetaObject::invokeMethod(this, &StringGrid::tellCurrent, Qt::QueuedConnection);
}

void StringGrid::tellCurrent() {
    const QModelIndex current = currentIndex();
    if (!QAccessible::isActive() || !hasFocus() || !current.isValid())
        return;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(this);
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(
        table->indexOfChild(table->tableInterface()->cellAt(current.row(), current.column())));
    QAccessible::updateAccessibility(&event);
}

// A hidden grid's cells are nowhere: a reader must not find them where the window last stood.
QRect StringGrid::visualRect(const QModelIndex& index) const {
    return isVisible() ? QTableView::visualRect(index) : QRect();
}

} // namespace tk
