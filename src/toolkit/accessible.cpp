#include "toolkit/accessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <map>
#include <utility>

#include "toolkit/flatbutton.h"
#include "toolkit/label.h"
#include "toolkit/picture.h"
#include "toolkit/stringgrid.h"
#include "toolkit/window.h"

namespace tk {
namespace {

// Runs a press once the reader's request has had its answer: a press that opens a modal window
// would otherwise hold the answer, and the reader with it, until that window closes.
template <class F> void pressLater(QWidget* control, F act) {
    QMetaObject::invokeMethod(control, std::move(act), Qt::QueuedConnection);
}

// A picture that reacts to clicks is a button; any other is a graphic.
class PictureAccessible : public QAccessibleWidget {
public:
    explicit PictureAccessible(Picture* picture)
        : QAccessibleWidget(picture, QAccessible::Graphic) {}

    QAccessible::Role role() const override {
        return clickable() ? QAccessible::Button : QAccessible::Graphic;
    }
    QStringList actionNames() const override {
        return clickable() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && clickable())
            pressLater(picture(), [p = picture()] { p->click(); });
    }

private:
    Picture* picture() const { return static_cast<Picture*>(widget()); }
    bool clickable() const { return picture()->clickable(); }
};

// Named by its hint unless it has a name of its own; described only by a description of its
// own, so that a reader does not say the hint twice.
class FlatButtonAccessible : public QAccessibleWidget {
public:
    explicit FlatButtonAccessible(FlatButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->toolTip();
        if (t == QAccessible::Description)
            return widget()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = static_cast<FlatButton*>(widget())->isDown();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction() && widget()->isEnabled())
            pressLater(widget(), [b = static_cast<FlatButton*>(widget())] { b->click(); });
    }
};

// A label's shown text, read-only, through the text interface, unless the label has a name of
// its own: readers from Orca 48 on say a label's text in place of its name, so a counter named
// "Clicks 4" would be heard as a bare "4". Such a label tells its changes through its name. A
// label that continues another says nothing, and so is left out of its window; a line of text
// that clicks is a link.
class LabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LabelAccessible(QWidget* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface && readsShown())
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (continuing())
            return {};
        if (t == QAccessible::Value)
            return shown();
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return shown();
        return QAccessibleWidget::text(t);
    }
    QAccessible::Role role() const override {
        return link() ? QAccessible::Link : QAccessibleWidget::role();
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }
    QStringList actionNames() const override {
        return link() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && link())
            pressLater(widget(), [l = link()] { l->click(); });
    }

    // QAccessibleTextInterface: the whole text, no selection, the caret at its start.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString all = shown();
        start = qBound(0, start, static_cast<int>(all.size()));
        end = end < 0 ? static_cast<int>(all.size())
                      : qBound(start, end, static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    QString shown() const { return widget()->property("text").toString(); }
    bool continuing() const {
        auto* label = qobject_cast<Label*>(widget());
        return label && label->continuing();
    }
    bool readsShown() const { return widget()->accessibleName().isEmpty() && !continuing(); }
    LinkLabel* link() const {
        auto* l = qobject_cast<LinkLabel*>(widget());
        return l && l->clickable() ? l : nullptr;
    }
};

class GridAccessible;

// Tells a reader which cell is current when the grid takes the focus and whenever the keys or
// the mouse move it.
class GridFocusWatcher : public QObject {
public:
    explicit GridFocusWatcher(StringGrid* grid) : QObject(grid), grid_(grid) {
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FocusIn:
            told_ = {-1, -1};
            [[fallthrough]];
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            // The grid moves its current cell after this filter has run.
            QMetaObject::invokeMethod(this, &GridFocusWatcher::tell, Qt::QueuedConnection);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void tell();

    StringGrid* grid_;
    std::pair<int, int> told_{-1, -1};
};

// One cell of a string grid; row 0 is the header.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    GridCellAccessible(StringGrid* grid, int col, int row) : grid_(grid), col_(col), row_(row) {}

    bool isValid() const override {
        return grid_ && col_ < grid_->colCount() && row_ < grid_->rowCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(grid_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return {};
        return grid_->cell(col_, row_);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override {
        return row_ == 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        s.invalid = !isValid();
        s.focusable = row_ > 0;
        s.focused = current();
        // A closed window's cells are nowhere, not where the window last stood.
        s.invisible = !grid_ || !grid_->isVisible();
        s.offscreen = !s.invisible && !shownArea().intersects(rect());
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableCellInterface && row_ > 0)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface, for the data cells: the table's rows start under the header.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return col_; }
    int rowIndex() const override { return row_ - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    bool current() const {
        return isValid() && grid_->hasFocus() && grid_->currentCol() == col_ &&
               grid_->currentRow() == row_;
    }
    QRect shownArea() const {
        QWidget* view = grid_->viewport();
        return {view->mapToGlobal(QPoint(0, 0)), view->size()};
    }

    QPointer<StringGrid> grid_;
    int col_;
    int row_;
};

// A string grid as a table: the header row gives the columns' headers, the rows under it the
// table's rows.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(StringGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {
        new GridFocusWatcher(grid);
    }
    ~GridAccessible() override {
        for (const auto& [at, id] : cells_)
            QAccessible::deleteAccessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Children: the header cells, then the data cells row by row.
    int childCount() const override { return grid()->colCount() * grid()->rowCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        return cellInterface(index % grid()->colCount(), index / grid()->colCount());
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [at, id] : cells_) {
            if (QAccessible::accessibleInterface(id) == child)
                return at.second * grid()->colCount() + at.first;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* c = child(i);
            if (c->rect().contains(x, y))
                return c;
        }
        return nullptr;
    }

    // The current cell, while the grid has the focus.
    QAccessibleInterface* focusChild() const override {
        return grid()->hasFocus() ? cellInterface(grid()->currentCol(), grid()->currentRow())
                                  : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        return cellInterface(column, row + 1);
    }
    int columnCount() const override { return grid()->colCount(); }
    int rowCount() const override { return grid()->rowCount() - 1; }
    QString columnDescription(int column) const override {
        return column >= 0 && column < columnCount() ? grid()->cell(column, 0) : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    QAccessibleInterface* cellInterface(int col, int row) const {
        auto found = cells_.find({col, row});
        if (found != cells_.end())
            return QAccessible::accessibleInterface(found->second);
        auto* cell = new GridCellAccessible(grid(), col, row);
        cells_.emplace(std::make_pair(col, row), QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

private:
    StringGrid* grid() const { return static_cast<StringGrid*>(widget()); }

    mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

void GridFocusWatcher::tell() {
    const std::pair<int, int> now{grid_->currentCol(), grid_->currentRow()};
    if (!grid_->hasFocus() || now == told_)
        return;
    auto* table = dynamic_cast<GridAccessible*>(QAccessible::queryAccessibleInterface(grid_));
    if (!table)
        return;
    told_ = now;
    QAccessibleEvent event(table->cellInterface(now.first, now.second), QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

QRect GridCellAccessible::rect() const {
    if (!isValid() || !grid_->isVisible())
        return {};
    int x = 0;
    for (int c = 0; c < col_; ++c)
        x += grid_->colWidth(c) + StringGrid::kLineWidth;
    const int y = row_ * (grid_->rowHeight() + StringGrid::kLineWidth);
    const QPoint scrolled(grid_->horizontalScrollBar()->value(),
                          grid_->verticalScrollBar()->value());
    const QPoint topLeft = grid_->viewport()->mapToGlobal(QPoint(x, y) - scrolled);
    return {topLeft, QSize(grid_->colWidth(col_), grid_->rowHeight())};
}

QList<QAccessibleInterface*> GridCellAccessible::columnHeaderCells() const {
    auto* table = static_cast<GridAccessible*>(parent());
    return table ? QList<QAccessibleInterface*>{table->cellInterface(col_, 0)}
                 : QList<QAccessibleInterface*>{};
}

// Says nothing and does nothing: a frame strip, a face kept for copying, a backdrop.
bool silent(QAccessibleInterface* control) {
    QAccessibleActionInterface* actions = control->actionInterface();
    return control->text(QAccessible::Name).isEmpty() &&
           control->text(QAccessible::Description).isEmpty() && control->childCount() == 0 &&
           !control->state().focusable && (!actions || actions->actionNames().isEmpty());
}

// A window as a reader meets it, named by its title or the name it is given: a secondary window
// is a dialog, modal while shown so; the silent controls are left out, so that a reader's review
// and a walk through the window meet only what can be read or pressed.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window)
        : QAccessibleWidget(window,
                            window->parentWidget() ? QAccessible::Dialog : QAccessible::Window) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = widget()->isModal();
        return s;
    }
    int childCount() const override { return static_cast<int>(told().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<QAccessibleInterface*> controls = told();
        return index >= 0 && index < static_cast<int>(controls.size())
                   ? controls[static_cast<std::size_t>(index)]
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* control) const override {
        const std::vector<QAccessibleInterface*> controls = told();
        const auto found = std::find(controls.begin(), controls.end(), control);
        return found == controls.end() ? -1 : static_cast<int>(found - controls.begin());
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (QAccessibleInterface* control : told()) {
            if (control->rect().contains(x, y))
                return control;
        }
        return nullptr;
    }

private:
    std::vector<QAccessibleInterface*> told() const {
        std::vector<QAccessibleInterface*> controls;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* control = QAccessibleWidget::child(i);
            if (control && !silent(control))
                controls.push_back(control);
        }
        return controls;
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String("tk::Picture"))
        return new PictureAccessible(static_cast<Picture*>(object));
    if (className == QLatin1String("tk::FlatButton"))
        return new FlatButtonAccessible(static_cast<FlatButton*>(object));
    if (className == QLatin1String("tk::StaticText"))
        return new LabelAccessible(static_cast<StaticText*>(object));
    if (className == QLatin1String("tk::Label"))
        return new LabelAccessible(static_cast<Label*>(object));
    if (className == QLatin1String("tk::LinkLabel"))
        return new LabelAccessible(static_cast<LinkLabel*>(object));
    if (className == QLatin1String("tk::StringGrid"))
        return new GridAccessible(static_cast<StringGrid*>(object));
    if (className == QLatin1String("tk::Window") || className == QLatin1String("tk::Dialog"))
        return new WindowAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

void installAccessibility() {
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(factory);
    installed = true;
}

} // namespace tk
