#include "tables/TableGridView.h"

#include "media/ItemFocusReport.h"
#include "model/DataTableRow.h"
#include "model/TableCell.h"
#include "model/TableHeaderCell.h"
#include "platform/store/ObjectContext.h"
#include "tables/TableCellEditor.h"
#include "tables/TableCellTyping.h"
#include "tables/TableClipboardReader.h"
#include "tables/TableEditor.h"
#include "tables/TableGridModel.h"
#include "tables/TableGridPaths.h"
#include "tables/TableGridScrollBar.h"
#include "tables/TableSelection.h"
#include "tables/TableViewState.h"
#include "window/LazyLineStackFocus.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace qw {

namespace {

// A menu (opened by its key, or closed with Escape into the menu bar's keyboard mode), a popup, a dialog or
// another program takes the keys from a cell's field only for a moment: they come back to the field.
bool keysTakenForAMoment(const QFocusEvent &event, const QWidget &field)
{
    switch (event.reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return true;
    default:
        break;
    }
    const QWidget *now = QApplication::focusWidget();
    return now && now->window() != field.window();
}

// Paints a cell's text (or its placeholder, dimmed) and, on a header cell, its sort button.
class TableGridDelegate : public QStyledItemDelegate
{
public:
    TableGridDelegate(TableGridView *view, TableViewState *state) : QStyledItemDelegate(view), view_(view), state_(state) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        cell.rect = option.rect.adjusted(0, 0, -1, -1);
        const bool header = index.row() == 0 && index.column() > 0;
        if (cell.text.isEmpty() && index.column() > 0) {
            cell.text = header ? TableGridModel::headerPlaceholder : TableGridModel::cellPlaceholder;
            cell.features |= QStyleOptionViewItem::HasDisplay;
            cell.palette.setColor(QPalette::Text, option.palette.color(QPalette::PlaceholderText));
        }
        if (header)
            cell.rect.setRight(cell.rect.right() - 14);
        // Drawn by the style directly: the delegate's own paint would read the index's texts again.
        view_->style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view_);
        if (header)
            paintSortButton(painter, option, index.column() - 1);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new TableCellEditor(parent);
        editor->setFrame(editor->style()->styleHint(QStyle::SH_ItemView_DrawDelegateFrame, nullptr, editor));
        view_->adoptCellEditor(editor, index);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The grid refreshes after every change of the table: what is being typed stays, and a field that
        // already shows its cell's text keeps its selection.
        const auto *field = qobject_cast<QLineEdit *>(editor);
        if (field && (field->isModified() || field->text() == index.data(Qt::EditRole).toString()))
            return;
        QStyledItemDelegate::setEditorData(editor, index);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt ends the edit whenever the field loses the focus, and the typing after a menu or another window
        // then went to the menu bar or replaced the cell's text. The field stays open for the typing to go on
        // where it was, as in a paragraph's text; a click elsewhere in the window still ends the edit.
        if (event->type() == QEvent::FocusOut && watched->isWidgetType()
            && keysTakenForAMoment(*static_cast<QFocusEvent *>(event), *static_cast<QWidget *>(watched)))
            return false;
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    void paintSortButton(QPainter *painter, const QStyleOptionViewItem &option, int column) const
    {
        const bool sorted = state_->sortedColumnIndex() == column;
        if (!sorted && view_->hoveredColumn() != column)
            return;
        QStyleOption arrow;
        arrow.initFrom(view_);
        arrow.rect = QRect(option.rect.right() - 13, option.rect.center().y() - 4, 9, 9);
        arrow.palette = option.palette;
        const bool ascendingNext = view_->nextSortDirection(column) == SortDirection::ascending;
        view_->style()->drawPrimitive(ascendingNext ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowUp,
                                      &arrow, painter, view_);
    }

    TableGridView *view_;
    TableViewState *state_;
};

} // namespace

TableGridView::TableGridView(TableViewState *state, TableSelection *selection, TableEditor *editor,
                             TableGridModel *model, QWidget *parent)
    : QTableView(parent), state_(state), selection_(selection), editor_(editor), model_(model),
      typing_(new TableCellTyping({}, this))
{
    setModel(model_);
    setItemDelegate(new TableGridDelegate(this, state_));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setTabKeyNavigation(true);
    // Ctrl+Tab and Ctrl+Shift+Tab leave the grid, where Tab goes from cell to cell.
    LazyLineStackFocus::watchFocus();
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollBar(new TableGridScrollBar(Qt::Horizontal, this));
    setVerticalScrollBar(new TableGridScrollBar(Qt::Vertical, this));
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setWordWrap(false);
    QColor highlight = palette().color(QPalette::Highlight);
    highlight.setAlphaF(0.2f);
    model_->setHighlightColor(highlight);
    applySizes();
    focusWatch_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
}

TableGridView::~TableGridView()
{
    // QWidget's destructor moves the focus off a field: this half-destroyed grid must not hear it.
    disconnect(focusWatch_);
}

void TableGridView::focusMoved(QWidget *now)
{
    // A field kept open while a menu or another window had the keys ends when they come back elsewhere in
    // its window (a menu's command moved them on), as a click there ends it.
    TableCellEditor *field = cellEditor();
    if (field && now && now != field && !field->isAncestorOf(now) && now->window() == window()
        && !ItemFocusReport::isMenu(now))
        finishEditing();
}

void TableGridView::applySizes()
{
    const QList<double> &heights = state_->rowHeights();
    const QList<double> &widths = state_->columnWidths();
    for (int row = 0; row < model_->rowCount(); ++row)
        setRowHeight(row, qRound(heights.value(row, TableViewState::defaultRowHeight)) + 1);
    for (int column = 0; column < model_->columnCount(); ++column) {
        const double width = column == 0 ? std::max(state_->firstColumnBorder(), widths.value(0, 20.0))
                                         : widths.value(column, TableViewState::defaultColumnWidth);
        setColumnWidth(column, qRound(width) + 1);
    }
}

QRect TableGridView::sortButtonRect(int column) const
{
    const QRect header = visualRect(model_->index(0, column + 1));
    return QRect(header.right() - 15, header.top(), 16, header.height());
}

SortDirection TableGridView::nextSortDirection(int column) const
{
    // The sorted column's arrow points the way its rows go, however the mark came to it (a click, a
    // column inserted or deleted before it, undo, the document reopened): its next sort goes the other way.
    if (state_->sortedColumnIndex() == column)
        return reversed(state_->sortDirection());
    return nextDirections_.value(headerCellOfColumn(column), state_->sortDirection());
}

const TableHeaderCell *TableGridView::headerCellOfColumn(int column) const
{
    // The grid's first row holds the header cells, after the row numbers' column.
    return model_->headerCellAt(model_->index(0, column + 1));
}

void TableGridView::clickSortButton(int column, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::AltModifier) {
        selection_->clickColumn(column, modifiers);
        return;
    }
    selection_->setColumnIndexes({});
    const SortDirection direction = nextSortDirection(column);
    state_->sortBy(column, direction);
    if (const TableHeaderCell *header = headerCellOfColumn(column))
        nextDirections_[header] = reversed(direction);
}

void TableGridView::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(viewport());
        // The paths cover the whole table; only the part being painted is drawn (a printed page is
        // not clipped to it for us).
        painter.setClipRegion(event->region());
        painter.translate(-horizontalOffset(), -verticalOffset());
        TableGridPaths::Input input{{}, {}, 0.0, 1.0, 1.0};
        for (int row = 0; row < model_->rowCount(); ++row)
            input.rowHeights.append(rowHeight(row) - 1);
        for (int column = 0; column < model_->columnCount(); ++column)
            input.columnWidths.append(columnWidth(column) - 1);
        input.firstColumnBorder = input.columnWidths.value(0);
        QColor grid = palette().color(QPalette::Mid);
        QColor stripe = grid;
        stripe.setAlphaF(0.2f);
        painter.fillPath(TableGridPaths::rowStripesPath(input), stripe);
        QPen pen(grid, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        painter.setPen(pen);
        painter.translate(0.5, 0.5);
        painter.drawPath(TableGridPaths::gridLinesPath(input));
    }
    QTableView::paintEvent(event);
    paintFocusedCell();
}

void TableGridView::paintFocusedCell()
{
    // A cell being edited shows the focus in its field; otherwise the current cell is outlined while the
    // grid has the keyboard, so the user sees where typing lands.
    if (!hasFocus() || isEditing() || !currentIndex().isValid())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(visualRect(currentIndex())).adjusted(1.0, 1.0, -1.0, -1.0));
}

void TableGridView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (event->button() == Qt::LeftButton && index.isValid()) {
        if (index.row() > 0 && index.column() == 0) {
            setFocus(Qt::MouseFocusReason);
            selection_->clickRowNumber(index.row() - 1, modifiers);
            return;
        }
        if (index.row() == 0 && index.column() == 0)
            return;
        if (index.row() == 0 && sortButtonRect(index.column() - 1).contains(event->position().toPoint())) {
            clickSortButton(index.column() - 1, modifiers);
            return;
        }
    }
    // The current cell stays current after Return closed its field: a click opens the field again.
    const bool reopens = event->button() == Qt::LeftButton && index.isValid() && index == currentIndex() && !isEditing()
                         && (model_->flags(index) & Qt::ItemIsEditable);
    QTableView::mousePressEvent(event);
    if (reopens) {
        if (TableCell *cell = model_->cellAt(index))
            selection_->focusCell(cell, modifiers);
        edit(index);
    }
}

void TableGridView::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const int hovered = index.isValid() && index.row() == 0 ? index.column() - 1 : -1;
    if (hovered != hoveredColumn_) {
        hoveredColumn_ = hovered;
        viewport()->update();
    }
    QTableView::mouseMoveEvent(event);
}

void TableGridView::leaveEvent(QEvent *event)
{
    hoveredColumn_ = -1;
    viewport()->update();
    QTableView::leaveEvent(event);
}

void TableGridView::focusInEvent(QFocusEvent *event)
{
    // Without a current cell, Qt makes the first editable place (a header cell) current on any focus but a
    // click's, and that opens its field. The focus coming back (the window active again after a question,
    // a popup closed) leaves the grid as the user left it, as a click does.
    const bool focusReturns = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    if (currentIndex().isValid() || !focusReturns) {
        QTableView::focusInEvent(event);
        return;
    }
    QFocusEvent asByClick(event->type(), Qt::MouseFocusReason);
    QTableView::focusInEvent(&asByClick);
}

void TableGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    TableCell *cell = model_->cellAt(current);
    editor_->setFocusedCell(cell);
    editor_->setFocusedHeaderCell(model_->headerCellAt(current));
    if (cell)
        selection_->focusCell(cell, QApplication::keyboardModifiers());
}

bool TableGridView::isReadOnly() const
{
    return !editor_->isEditable();
}

TableCellEditor *TableGridView::cellEditor() const
{
    return isEditing() ? cellEditor_.data() : nullptr;
}

void TableGridView::adoptCellEditor(TableCellEditor *editor, const QModelIndex &index)
{
    cellEditor_ = editor;
    ModelObject *cell = model_->cellAt(index);
    if (!cell)
        cell = model_->headerCellAt(index);
    typing_->begin(cell, [field = QPointer<TableCellEditor>(editor)](const QString &text) {
        if (field)
            field->setText(text);
    });
    connect(editor, &QLineEdit::textEdited, typing_, &TableCellTyping::textEdited);
    editor->setUndoManager(cell && cell->context() ? cell->context()->undoManager() : nullptr);
    editor->tableCommand = [this, editor](QKeySequence::StandardKey command) {
        if (!clipboardCommand || (selection_->isEmpty() && command != QKeySequence::Paste))
            return false;
        if (!selection_->isEmpty()) {
            runClipboardCommand(command);
            return true;
        }
        pasteIntoCellField(*editor);
        return true;
    };
}

void TableGridView::commitEdit()
{
    if (TableCellEditor *editor = cellEditor())
        commitData(editor);
}

void TableGridView::commitData(QWidget *editor)
{
    // The field's text reaches its cell through its typing, whose undo step began with its first key.
    if (editor == cellEditor_ && typing_->cell()) {
        if (cellEditor_->text() != typing_->typedText())
            typing_->textEdited(cellEditor_->text());
        typing_->flush();
        return;
    }
    QTableView::commitData(editor);
}

void TableGridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor == cellEditor_)
        typing_->end();
    QTableView::closeEditor(editor, hint);
}

void TableGridView::finishEditing()
{
    TableCellEditor *editor = cellEditor();
    if (!editor)
        return;
    const bool fieldHadFocus = editor->window()->focusWidget() == editor;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (fieldHadFocus)
        setFocus(Qt::OtherFocusReason);
}

void TableGridView::runClipboardCommand(QKeySequence::StandardKey command,
                                        std::optional<TableClipboardReader::Grid> readCells)
{
    if (clipboardCommand)
        clipboardCommand(command, std::move(readCells));
}

void TableGridView::pasteIntoCellField(TableCellEditor &field)
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    TableClipboardReader::Grid cells = data ? TableClipboardReader::read(*data) : TableClipboardReader::Grid();
    // One text is typed into the field: the text rich text shows, never its markup.
    if (!cells.tooLarge && cells.cellCount() == 1) {
        field.insert(cells.rows.constFirst().constFirst());
        return;
    }
    runClipboardCommand(QKeySequence::Paste, std::move(cells));
}

void TableGridView::keyPressEvent(QKeyEvent *event)
{
    // QAbstractItemView would copy the current cell's text alone.
    for (const QKeySequence::StandardKey command : {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste}) {
        if (event->matches(command)) {
            runClipboardCommand(command);
            event->accept();
            return;
        }
    }
    if (typeIntoCellField(event))
        return;
    QTableView::keyPressEvent(event);
}

bool TableGridView::typeIntoCellField(QKeyEvent *event)
{
    // Qt takes a letter that reaches the grid itself for a search among the cells, and the letter is gone:
    // on a place without a field (a row number, the header line's corner, no current place at all), or
    // while the field being edited does not hold the keyboard yet.
    const bool typesText = !event->text().isEmpty() && event->text().front().isPrint()
                           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!typesText || isReadOnly())
        return false;
    if (!isEditing()) {
        const QModelIndex current = currentIndex();
        if (model_->flags(current) & Qt::ItemIsEditable)
            return false;
        // The first cell of the current row, else of the first selected row (a row number was clicked),
        // else of the header line.
        const QList<DataTableRow *> &rows = model_->displayedRows();
        const auto selected =
            std::find_if(rows.begin(), rows.end(), [this](DataTableRow *r) { return selection_->rows().contains(r); });
        int row = 0;
        if (current.isValid())
            row = current.row();
        else if (selected != rows.end())
            row = int(selected - rows.begin()) + 1;
        const QModelIndex nearest = model_->index(row, 1);
        if (!(model_->flags(nearest) & Qt::ItemIsEditable))
            return false;
        setCurrentIndex(nearest);
    }
    TableCellEditor *field = cellEditor();
    if (!field)
        return false;
    field->setFocus(Qt::OtherFocusReason);
    QApplication::sendEvent(field, event);
    return true;
}

bool TableGridView::focusNextPrevChild(bool next)
{
    // Tab never takes the focus out of the table: around it is the text, where it would be out of sight.
    const QModelIndex target = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
    if (target.isValid() && target != currentIndex())
        setCurrentIndex(target);
    return true;
}

QModelIndex TableGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if (cursorAction != MoveNext && cursorAction != MovePrevious)
        return QTableView::moveCursor(cursorAction, modifiers);
    // The editable places in reading order: the header cells, then each row's cells.
    const QModelIndex current = currentIndex();
    const int columns = model_->columnCount();
    const int places = model_->rowCount() * columns;
    const int step = cursorAction == MoveNext ? 1 : -1;
    const int from = current.isValid() ? current.row() * columns + current.column() : (step > 0 ? -1 : places);
    for (int place = from + step; place >= 0 && place < places; place += step) {
        const QModelIndex candidate = model_->index(place / columns, place % columns);
        if (model_->flags(candidate) & Qt::ItemIsEditable)
            return candidate;
    }
    return current;
}

} // namespace qw

#include "moc_TableGridView.cpp"
