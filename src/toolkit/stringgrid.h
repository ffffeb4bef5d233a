#pragma once
// A grid of texts with one fixed header row, on Qt's table view: the header row is the view's
// header, the rows under it a model of their own, so that a screen reader meets Qt's table with
// its column headers. Cells show plain text; nothing can be edited, selected or resized; the
// current cell moves with the keys and the mouse, and its mark shows as the other controls' focus
// does, once the keyboard is in use.

#include <QColor>
#include <QFont>
#include <QTableView>

namespace tk {

class StringGridModel;

class StringGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int colCount READ colCount WRITE setColCount)
    Q_PROPERTY(int rowCount READ rowCount WRITE setRowCount)
    Q_PROPERTY(QColor cellColor READ cellColor WRITE setCellColor)
public:
    explicit StringGrid(QWidget* parent = nullptr);
    ~StringGrid() override;

    int colCount() const;
    void setColCount(int n);
    // With the header row, row 0.
    int rowCount() const;
    void setRowCount(int n);
    // A cell's own width and height, without the line beside or under it.
    int colWidth(int col) const;
    void setColWidth(int col, int width);
    int rowHeight() const { return rowHeight_; }
    void setRowHeight(int height);
    QColor cellColor() const;
    void setCellColor(const QColor& c);

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    // What a reader says of the cell in place of its text; none (empty) to say the text.
    void setCellReading(int col, int row, const QString& reading);

    // Measured in the drawing surface's font, which is the default one until the grid first paints.
    int canvasTextWidth(const QString& text) const;
    int canvasTextHeight(const QString& text) const;

    int currentCol() const;
    int currentRow() const;
    // Kept inside the grid and under the header row.
    void setCurrent(int col, int row);

    static constexpr int kLineWidth = 1;

    // Nowhere while the grid is hidden.
    QRect visualRect(const QModelIndex& index) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void layOutRows();
    void paintBorder();
    void tellCurrent();

    StringGridModel* model_;
    QFont canvasFont_;
    int rowHeight_ = 18;
    bool painted_ = false;
};

} // namespace tk
