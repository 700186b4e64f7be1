#include "tables/TableItemView.h"

#include "media/DragGesture.h"
#include "media/ItemFocusReport.h"
#include "media/ItemHandle.h"
#include "media/ItemLegend.h"
#include "media/ItemRoomWatch.h"
#include "media/ItemViewDialogs.h"
#include "media/PositionSheet.h"
#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/DocumentProperties.h"
#include "model/OwningDocument.h"
#include "model/TableCell.h"
#include "model/TableHeaderCell.h"
#include "platform/store/ObjectChangeNotifier.h"
#include "platform/store/ObjectContext.h"
#include "tables/AlignmentPopover.h"
#include "tables/TableEditor.h"
#include "tables/TableExport.h"
#include "tables/TableGeometry.h"
#include "tables/TableGridModel.h"
#include "tables/PrintedTableGrid.h"
#include "tables/TableGridView.h"
#include "tables/TableMenu.h"
#include "tables/TableSelection.h"
#include "tables/TableViewState.h"
#include "window/ParagraphItemHost.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw {

namespace {

// Whether a change of the store touches the shown table: the table itself, its header cells, rows or
// cells (deleted ones cannot tell their table any more, so any deleted part counts).
bool touchesTable(const ObjectChanges &changes, const DataTable *table)
{
    auto belongs = [table](ManagedObject *object, bool deleted) {
        if (object == table)
            return true;
        if (auto *row = dynamic_cast<DataTableRow *>(object))
            return deleted || row->table() == table;
        if (auto *cell = dynamic_cast<TableCell *>(object))
            return deleted || (cell->tableRow() && cell->tableRow()->table() == table);
        if (auto *header = dynamic_cast<TableHeaderCell *>(object))
            return deleted || header->table() == table;
        return false;
    };
    for (ManagedObject *object : changes.deleted) {
        if (belongs(object, true))
            return true;
    }
    for (const QList<ManagedObject *> *list : {&changes.inserted, &changes.updated}) {
        for (ManagedObject *object : *list) {
            if (belongs(object, false))
                return true;
        }
    }
    return false;
}

QPointer<TableItemView> &focusedTableItemView()
{
    static QPointer<TableItemView> focused;
    return focused;
}

} // namespace

TableItemView::TableItemView(DataTable *table, ParagraphItemHost *host, ViewEnv env, QWidget *parent)
    : QWidget(parent), env_(std::move(env)), table_(table), state_(new TableViewState(this)),
      shell_(table, state_, smallObjectViewWidthThreshold, QString()), drag_(state_),
      selection_(new TableSelection(state_, this)), editor_(new TableEditor(table, state_, selection_, this)),
      model_(nullptr), grid_(nullptr), gridFrame_(new QFrame(this)), menuButton_(new QToolButton(this)),
      moveHandle_(new ItemHandle(ItemHandle::Mark::move, QStringLiteral("Select and move the table"), this)),
      resizeHandle_(new ItemHandle(ItemHandle::Mark::resize, QStringLiteral("Change the size of the table view"), this)),
      legendGap_(new QWidget(this)), legend_(new ItemLegend(table, QStringLiteral("Table "), QStringLiteral("Table Legend"), this)),
      column_(new QVBoxLayout(this)), context_(table ? table->context() : nullptr)
{
    if (host)
        state_->setHost(host);
    shell_.setUpViewState(env_.contentViewState);
    state_->bindTable(table);
    state_->updateFonts();

    model_ = new TableGridModel(table, state_, selection_, this);
    grid_ = new TableGridView(state_, selection_, editor_, model_, gridFrame_);
    grid_->setFocusPolicy(Qt::StrongFocus);
    // A click on the table's menu button, handles or margins gives the grid the keyboard focus (ending the
    // edit of a cell) instead of handing it to the text around the table, so the Edit menu's Cut, Copy and
    // Paste and their keys act on the table's cells afterwards.
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(grid_);
    grid_->clipboardCommand = [this](QKeySequence::StandardKey command,
                                     std::optional<TableClipboardReader::Grid> readCells) {
        if (command == QKeySequence::Cut)
            cut();
        else if (command == QKeySequence::Copy)
            copy();
        else if (command == QKeySequence::Paste)
            paste(std::move(readCells));
    };

    column_->setContentsMargins(23, 0, 8, 0);
    column_->setSpacing(5);
    column_->setSizeConstraint(QLayout::SetFixedSize);
    auto *commandRow = new QHBoxLayout;
    commandRow->setSpacing(0);
    commandRow->addWidget(moveHandle_);
    menuButton_->setAutoRaise(true);
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    menuButton_->setFixedSize(18, 14);
    menuButton_->setArrowType(Qt::DownArrow);
    menuButton_->setToolTip(QStringLiteral("Table commands"));
    auto *menu = new QMenu(menuButton_);
    connect(menu, &QMenu::aboutToShow, this, &TableItemView::fillMenu);
    menuButton_->setMenu(menu);
    commandRow->addWidget(menuButton_);
    commandRow->addStretch();
    column_->addLayout(commandRow);

    auto *gridLayout = new QVBoxLayout(gridFrame_);
    gridLayout->setContentsMargins(1, 1, 1, 1);
    if (env_.print.printing) {
        // Paper has no scroll bars: the whole grid prints, drawn from the hidden grid's sizes and cells.
        printedGrid_ = new PrintedTableGrid(*grid_, gridFrame_);
        grid_->hide();
        gridLayout->addWidget(printedGrid_);
    } else {
        gridLayout->addWidget(grid_);
    }
    gridFrame_->setObjectName(QStringLiteral("tableGridFrame"));
    tableRow_ = new QHBoxLayout;
    tableRow_->setSpacing(2);
    tableRow_->addWidget(gridFrame_, 0, Qt::AlignTop | Qt::AlignLeft);
    tableRow_->addWidget(resizeHandle_, 0, Qt::AlignBottom);
    tableRow_->addStretch();
    auto *tableColumn = new QVBoxLayout;
    tableColumn->setSpacing(0);
    tableColumn->addLayout(tableRow_);
    legendGap_->setFixedHeight(3);
    tableColumn->addWidget(legendGap_);
    tableColumn->addWidget(legend_);
    legend_->submit = [this] { state_->requestExclusionPathUpdate(); };
    column_->addLayout(tableColumn);

    connect(moveHandle_->gesture(), &DragGesture::dragChanged, this, [this](QSizeF moved) { drag_.moveChanged(moved); });
    connect(moveHandle_->gesture(), &DragGesture::dragEnded, this, [this] { drag_.moveEnded(); });
    connect(moveHandle_->gesture(), &DragGesture::clicked, this, [this] { grid_->setFocus(Qt::MouseFocusReason); });
    connect(resizeHandle_->gesture(), &DragGesture::dragChanged, this, [this](QSizeF moved) {
        drag_.resizeChanged(moved);
        scheduleUpdate(false);
    });
    connect(resizeHandle_->gesture(), &DragGesture::dragEnded, this, [this] {
        drag_.resizeEnded();
        scheduleUpdate(false);
    });

    if (env_.print.printing) {
        legend_->hidePlaceholder();
        for (QWidget *control : {static_cast<QWidget *>(moveHandle_), static_cast<QWidget *>(resizeHandle_),
                                 static_cast<QWidget *>(menuButton_)}) {
            QSizePolicy keepRoom = control->sizePolicy();
            keepRoom.setRetainSizeWhenHidden(true);
            control->setSizePolicy(keepRoom);
            control->hide();
        }
    }

    editor_->confirmLargePaste = [this](qsizetype cells) {
        return QMessageBox::question(this, QStringLiteral("Paste"),
                                     QStringLiteral("The clipboard holds %1 cells. Do you want to paste them all into the table?").arg(cells))
               == QMessageBox::Yes;
    };
    connect(state_, &ParagraphItemViewState::objectDidChange, this, [this] { scheduleUpdate(false); });
    connect(selection_, &TableSelection::changed, grid_->viewport(), qOverload<>(&QWidget::update));
    connect(editor_, &TableEditor::tableEdited, this, [this] { scheduleUpdate(true); });
    if (context_)
        connect(context_, &ObjectContext::objectsDidChange, this, &TableItemView::contextChanged);
    if (table_)
        connect(table_->changeNotifier(), &ObjectChangeNotifier::objectDidChange, this, [this] { scheduleUpdate(true); });
    // Before the document saves, and so before a closing window or a quit takes its store away.
    if (OwningDocument *document = table_ ? table_->owningDocument() : nullptr)
        connect(document, &OwningDocument::commitEditingRequested, this, [this] {
            if (this->table())
                grid_->commitEdit();
        });
    sizesScale_ = shell_.scaleFactor();
    connect(&shell_, &ItemViewShell::scaleFactorDidChange, this, [this] {
        followZoomWithSizes();
        state_->updateFonts();
        scheduleUpdate(true);
    });
    shell_.followScaleFactor(env_.contentViewState);
    connect(&shell_, &ItemViewShell::documentSettingsChanged, this, [this] {
        state_->updateFonts();
        scheduleUpdate(true);
    });
    connect(qApp, &QApplication::focusChanged, this, &TableItemView::focusChanged);
    // Where the view stands in its text and how wide that text is decide the room for the grid.
    roomWatch_ = new ItemRoomWatch(this, [this] { scheduleUpdate(false); });
    updateNow();
}

TableItemView::~TableItemView()
{
    // Closing the window in QWidget's destructor moves the focus: this half-destroyed view must not hear it.
    disconnect(qApp, &QApplication::focusChanged, this, &TableItemView::focusChanged);
    if (table()) {
        // The page goes (Back, another page, the window closing with its document still open): what was
        // typed into a cell stays in the table. The field goes with the view, so the focus is not moved.
        grid_->commitEdit();
        state_->storeViewState();
    }
    // QWidget's destructor takes the focus off a cell editor after this body, when the editor, the view
    // state and the selection are gone; whoever asks for the focused table then (the window's Table menu
    // refreshes on every focus change) must not find this view.
    if (focusedTableItemView() == this) {
        focusedTableItemView() = nullptr;
        state_->reportFocus(false);
    }
    delete positionSheet_.data();
    delete alignmentPopover_.data();
}

TableItemView *TableItemView::focused()
{
    TableItemView *view = focusedTableItemView();
    return view && view->table() ? view : nullptr;
}

DataTable *TableItemView::table() const
{
    // The table's objects live only as long as their store: a window being closed may still hold its view.
    return context_ && table_ && !table_->isDeleted() ? table_ : nullptr;
}

void TableItemView::focusChanged()
{
    QWidget *now = QApplication::focusWidget();
    const bool hasFocus = now && (now == grid_ || grid_->isAncestorOf(now));
    QPointer<TableItemView> &focused = focusedTableItemView();
    if (hasFocus && focused != this) {
        focused = this;
        if (!env_.print.printing)
            state_->reportFocus(true);
    } else if (!hasFocus && focused == this && !(now && (isAncestorOf(now) || ItemFocusReport::isMenu(now)))) {
        focused = nullptr;
        state_->reportFocus(false);
    }
}

void TableItemView::contextChanged(const ObjectChanges &changes)
{
    if (table() && touchesTable(changes, table_))
        scheduleUpdate(true);
}

void TableItemView::scheduleUpdate(bool tableChanged)
{
    tableChanged_ = tableChanged_ || tableChanged;
    if (!updating_)
        scheduledUpdate_.schedule();
}

void TableItemView::followZoomWithSizes()
{
    // The frame follows the zoom exactly; the lines and columns must too. Measuring alone would leave
    // every size that changes by less than the measuring tolerance as it was, and a table that fitted
    // its frame would then need a scroll bar after zooming out. The sizes are carried from those of the
    // last measurement or edit, not step by step, so zooming out and back gives them back exactly.
    const double scale = shell_.scaleFactor();
    if (!(sizesScale_ > 0) || scale == sizesScale_) {
        sizesScale_ = scale;
        return;
    }
    const ZoomedSizes current{state_->rowHeights(), state_->columnWidths(), state_->firstColumnBorder(), sizesScale_};
    if (!zoomBase_ || !zoomBase_->sameSizesAs(current))
        zoomBase_ = current;
    const double factor = scale / zoomBase_->scale;
    zoomBase_->shownRowHeights = TableGeometry::scaled(zoomBase_->rowHeights, factor);
    zoomBase_->shownColumnWidths = TableGeometry::scaled(zoomBase_->columnWidths, factor);
    zoomBase_->shownBorder = TableGeometry::scaled({zoomBase_->firstColumnBorder}, factor).constFirst();
    sizesScale_ = scale;
    state_->setRowHeights(zoomBase_->shownRowHeights);
    state_->setColumnWidths(zoomBase_->shownColumnWidths);
    state_->setFirstColumnBorder(zoomBase_->shownBorder);
}

double TableItemView::measuringZoom() const
{
    // A printed table keeps its padding whatever scale it prints at.
    if (env_.print.printing || !(shell_.scaleFactor() > 0))
        return 1.0;
    return shell_.scaleFactor() / DocumentProperties::defaultFontScaleFactor;
}

void TableItemView::measureGrid()
{
    QStringList headers;
    for (const TableHeaderCell *header : table_->headerCells())
        headers.append(header->text().isEmpty() ? TableGridModel::headerPlaceholder : header->text());
    QList<QStringList> rows;
    for (const DataTableRow *row : model_->displayedRows()) {
        QStringList texts;
        for (const TableCell *cell : row->cells())
            texts.append(cell->text().isEmpty() ? TableGridModel::cellPlaceholder : cell->text());
        rows.append(texts);
    }
    const TableGeometry::Measured measured = TableGeometry::measure(
        headers, rows, state_->font(TableViewState::tableHeaderCellFontKey), state_->font(TableViewState::tableCellFontKey),
        measuringZoom());
    const QList<double> heights = TableGeometry::settled(state_->rowHeights(), measured.rowHeights);
    const QList<double> widths = TableGeometry::settled(state_->columnWidths(), measured.columnWidths);
    if (heights != state_->rowHeights())
        state_->setRowHeights(heights);
    if (widths != state_->columnWidths())
        state_->setColumnWidths(widths);
    if (!widths.isEmpty() && widths.constFirst() != state_->firstColumnBorder())
        state_->setFirstColumnBorder(widths.constFirst());
}

void TableItemView::updateNow()
{
    if (updating_ || !table())
        return;
    updating_ = true;
    if (tableChanged_ || model_->displayedRows() != state_->sortedTableRows()) {
        tableChanged_ = false;
        state_->adjustRowHeightsAndColumnWidths();
        model_->reload();
        measureGrid();
    }
    grid_->applySizes();
    grid_->viewport()->update();
    // Paper has no scroll bars: the printed grid fits itself into its room instead.
    const bool refitted = !printedGrid_ && shell_.fitToRoom(besideGridWidth());
    roomWatch_->fitted(state_->host() && state_->host()->roomForView());
    const QSize shown = state_->shownSize().toSize();
    if (grid_->size() != shown)
        grid_->setFixedSize(shown);
    if (printedGrid_)
        printedGrid_->fitTo(printedGridRoom());
    const bool resizing = !drag_.offset().isNull();
    gridFrame_->setStyleSheet(resizing ? QStringLiteral("#tableGridFrame { border: 1px solid blue; }")
                                       : QStringLiteral("#tableGridFrame { border: 1px solid transparent; }"));
    grid_->setToolTip(state_->objectSize().width() <= smallObjectViewWidthThreshold ? table_->legend() : QString());
    const bool showsLegend = table_->showLegend();
    legendGap_->setVisible(showsLegend);
    legend_->setVisible(showsLegend);
    legend_->refresh(shell_.scaleFactor());
    column_->activate();
    std::optional<QSizeF> legendSize;
    if (showsLegend)
        legendSize = QSizeF(legend_->sizeHint());
    shell_.itemRectsChanged(QSizeF(sizeHint()), std::nullopt, legendSize);
    // The text flows around the table as it is shown now; a drag asks for that when it ends.
    if (refitted && !state_->isBeingMoved())
        state_->requestExclusionPathUpdate();
    updating_ = false;
}

double TableItemView::besideGridWidth() const
{
    // The frame's border (its style sheet's) and the room its layout keeps inside it.
    const QMargins outer = column_->contentsMargins();
    const QMargins border = gridFrame_->contentsMargins();
    const QMargins inside = gridFrame_->layout()->contentsMargins();
    return outer.left() + outer.right() + border.left() + border.right() + inside.left() + inside.right()
        + tableRow_->spacing() + resizeHandle_->sizeHint().width();
}

int TableItemView::printedGridRoom() const
{
    // The width the text is laid out at, which its view takes only after its items are made, from the
    // view's left edge in it, less what the view keeps beside the grid: its margins, the resize handle's
    // room and the grid's frame.
    const ParagraphItemHost *host = state_->host();
    const double textWidth = host ? host->textWidth() : 0.0;
    if (textWidth <= 0)
        return 0;
    column_->activate();
    const double room = textWidth - std::max(0.0, host->minExclusionPathRect().x());
    return std::max(1, int(room) - (sizeHint().width() - printedGrid_->width()));
}

void TableItemView::fillMenu()
{
    TableMenu::fill(*menuButton_->menu(), *this);
}

void TableItemView::commitCellEdit()
{
    if (table())
        grid_->finishEditing();
}

void TableItemView::copy()
{
    grid_->finishEditing();
    if (std::unique_ptr<QMimeData> data = editor_->copyForEditMenu())
        QApplication::clipboard()->setMimeData(data.release());
}

void TableItemView::cut()
{
    grid_->finishEditing();
    if (!editor_->isEditable()) {
        ItemViewDialogs::showAlertLater(
            Alert{Alert::Style::Critical, QStringLiteral("The cells could not be cut."), OwningDocument::readOnlyReason()}, this);
        return;
    }
    if (std::unique_ptr<QMimeData> data = editor_->cutSelection())
        QApplication::clipboard()->setMimeData(data.release());
}

void TableItemView::paste(std::optional<TableClipboardReader::Grid> readCells)
{
    if (!readCells) {
        const QMimeData *data = QApplication::clipboard()->mimeData();
        readCells = data ? TableClipboardReader::read(*data) : TableClipboardReader::Grid();
    }
    // A clipboard that cannot be pasted leaves an open field open, with what is typed in it.
    std::optional<QString> refusal = TableEditor::refusalOfClipboardGrid(*readCells);
    if (!refusal) {
        // The open field would otherwise write its old text over a pasted cell when it closes.
        grid_->finishEditing();
        const TableEditor::PasteResult pasted = editor_->paste(*readCells);
        if (pasted.outcome == TableEditor::PasteResult::Outcome::refused)
            refusal = pasted.reason;
    }
    if (refusal)
        ItemViewDialogs::showAlertLater(Alert{Alert::Style::Critical, QStringLiteral("The cells could not be pasted."), *refusal},
                                        this);
}

void TableItemView::exportTable()
{
    if (!table() || !ItemViewDialogs::hooks().chooseExportFile)
        return;
    const QString path = ItemViewDialogs::hooks().chooseExportFile(
        QStringLiteral("Export table data as text"),
        QStringLiteral("Rich Text Format (*.rtf);;Tab-separated text (*.tsv *.txt)"), QStringLiteral("Table.rtf"), this);
    if (path.isEmpty())
        return;
    editor_->storeShownSizes();
    if (Status written = TableExport::write(table_, editor_->documentDefaults(), path, TableExport::formatForPath(path));
        !written) {
        ItemViewDialogs::showAlertLater(
            Alert{Alert::Style::Critical, TableExport::failureMessage(), TableExport::failureInformation(written.error())},
            this);
    }
}

void TableItemView::showAlignmentPopover()
{
    if (alignmentPopover_)
        return;
    const TableCell *focusedCell = editor_->focusedCell();
    const TextAlignmentID current = focusedCell ? focusedCell->textAlignmentID() : TextAlignmentID::center;
    alignmentPopover_ = new AlignmentPopover(current, this);
    connect(alignmentPopover_, &AlignmentPopover::chosen, editor_, &TableEditor::applyCellsAlignment);
    alignmentPopover_->popUpBelow(QRect(gridFrame_->mapToGlobal(QPoint(0, 0)), gridFrame_->size()));
}

void TableItemView::togglePositionSheet()
{
    if (positionSheet_) {
        positionSheet_->close();
        return;
    }
    QPointer<TableViewState> state = state_;
    positionSheet_ = new PositionSheet(state_, std::nullopt, [state] {
        if (state)
            state->requestExclusionPathUpdate();
    }, this);
    positionSheet_->popUpBelow(QRect(mapToGlobal(QPoint(0, 0)), size()));
}

bool TableItemView::event(QEvent *event)
{
    // Keys that the table's parts leave unused end here. Passed on they would reach the text around the
    // table: Return would add a line to the paragraph, Tab would take the focus out of sight.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

} // namespace qw

#include "moc_TableItemView.cpp"
