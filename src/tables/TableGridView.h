#pragma once

#include "tables/TableViewStateRecord.h"

#include <QHash>
#include <QTableView>

namespace qw {

class TableEditor;
class TableGridModel;
class TableSelection;
class TableViewState;

// The grid of a table item: the header line with a sort button per column, numbered rows and the cells,
// over grid lines and row stripes, scrolling both ways. It only shows and forwards clicks: a click on a row
// number selects rows, a click on a sort button sorts (Alt: selects columns), a click in a cell edits it,
// and the cell that gains the focus goes to the selection and the editor. Line and column sizes come
// from the view state.
class TableGridView : public QTableView
{
    Q_OBJECT

public:
    TableGridView(TableViewState *state, TableSelection *selection, TableEditor *editor, TableGridModel *model,
                  QWidget *parent = nullptr);

    TableGridModel *gridModel() const { return model_; }
    // Takes the view state's sizes over.
    void applySizes();
    // The sort button of the header cell of `column` (0-based data column), in viewport coordinates.
    QRect sortButtonRect(int column) const;
    // The direction the next click on `column`'s sort button sorts in.
    SortDirection nextSortDirection(int column) const;
    void clickSortButton(int column, Qt::KeyboardModifiers modifiers);
    int hoveredColumn() const { return hoveredColumn_; }
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    TableViewState *state_;
    TableSelection *selection_;
    TableEditor *editor_;
    TableGridModel *model_;
    QHash<int, SortDirection> nextDirections_;
    int hoveredColumn_ = -1;
};

} // namespace qw
