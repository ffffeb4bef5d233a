#pragma once
// A grid of texts with one fixed header row. Cells show plain text; nothing can be edited or
// resized; the current cell moves with the keys and the mouse.

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <functional>
#include <vector>

namespace tk {

class StringGrid : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(int colCount READ colCount WRITE setColCount)
    Q_PROPERTY(int rowCount READ rowCount WRITE setRowCount)
    Q_PROPERTY(QColor cellColor READ cellColor WRITE setCellColor)
public:
    explicit StringGrid(QWidget* parent = nullptr);

    int colCount() const { return static_cast<int>(widths_.size()); }
    void setColCount(int n);
    int rowCount() const { return rows_; }
    void setRowCount(int n);
    int colWidth(int col) const { return widths_.at(static_cast<std::size_t>(col)); }
    void setColWidth(int col, int width);
    int rowHeight() const { return rowHeight_; }
    void setRowHeight(int height);
    QColor cellColor() const { return cellColor_; }
    void setCellColor(const QColor& c);

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);

    // Measured in the drawing surface's font, which is the default one until the grid first paints.
    int canvasTextWidth(const QString& text) const;
    int canvasTextHeight(const QString& text) const;

    int currentCol() const { return curCol_; }
    int currentRow() const { return curRow_; }
    // Kept inside the grid and under the header row.
    void setCurrent(int col, int row);

    // Called for each typed character (Enter is 13); setting it to 0 keeps it from the grid.
    std::function<void(int&)> onKeyPress;

    static constexpr int kLineWidth = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QSize viewportSizeHint() const override;

private:
    QSize contentSize() const;
    void updateScrollBars();

    std::vector<int> widths_;
    std::vector<QStringList> cells_;
    int rows_ = 0;
    int rowHeight_ = 18;
    int curCol_ = 0;
    int curRow_ = 1;
    QColor cellColor_ = Qt::white;
    QFont canvasFont_;
    bool painted_ = false;
};

} // namespace tk
