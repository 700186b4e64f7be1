#pragma once

#include "media/ItemDrag.h"
#include "media/ItemViewShell.h"
#include "media/PositionSheet.h"
#include "tables/AlignmentPopover.h"
#include "tables/TableClipboardReader.h"
#include "window/CoalescedCall.h"
#include "window/ViewEnv.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QFrame;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

namespace qw {

class DataTable;
class ItemHandle;
class ItemLegend;
class ItemRoomWatch;
class ObjectContext;
class ParagraphItemHost;
class TableEditor;
class TableGridModel;
class PrintedTableGrid;
class TableGridView;
class TableSelection;
class TableViewState;
struct ObjectChanges;

// The view of a data table inside paragraph or note text: a command row (the move handle and the
// "Table commands" menu), the grid at the shown size with the resize handle beside it, and the legend line
// while the table shows one. It owns the table's view state, selection and editor, and forwards clicks and
// menu choices to them; after each change it measures the grid, writes the sizes back and has the host
// place it. The Edit menu's Copy (Ctrl+C on the grid) copies the selected cells, or the whole table when
// nothing is selected; Ctrl+X and Ctrl+V cut and paste cells, also from a cell's field while cells are
// selected (TableGridView). Keys the table leaves unused never reach the text around it. On screen the
// grid is narrowed to end inside the text it stands in (a side column narrower than the table) and scrolls
// sideways; the table keeps its stored size. While printing the controls are invisible but keep their
// room.
class TableItemView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double smallObjectViewWidthThreshold = 50.0;

    TableItemView(DataTable *table, ParagraphItemHost *host, ViewEnv env, QWidget *parent = nullptr);
    ~TableItemView() override;

    // The table view whose table has the keyboard focus, if any.
    static TableItemView *focused();

    // Null once the table is deleted or its document's store is gone (a closing window).
    DataTable *table() const;
    TableViewState *viewState() const { return state_; }
    TableSelection *selection() const { return selection_; }
    TableEditor *editor() const { return editor_; }
    TableGridView *grid() const { return grid_; }
    PrintedTableGrid *printedGrid() const { return printedGrid_; }
    QToolButton *menuButton() const { return menuButton_; }
    ItemHandle *resizeHandle() const { return resizeHandle_; }
    ItemLegend *legend() const { return legend_; }
    ItemDrag &drag() { return drag_; }
    AlignmentPopover *alignmentPopover() const { return alignmentPopover_; }

    // Writes the text of the cell being edited into its cell (one undo step) and closes its field, leaving
    // the keyboard focus on the grid. Runs before every table command and when the view goes away with its
    // page. Before each save of the document (and so before closing the window or quitting) the text is
    // written and the field stays open.
    void commitCellEdit();

    // The menu entries, also for the window's Table menu and tests.
    void copy();
    void cut();
    // Pastes the clipboard's cells; `readCells` when the caller has read them already.
    void paste(std::optional<TableClipboardReader::Grid> readCells = std::nullopt);
    void exportTable();
    // The alignment popup for the focused cell's alignment, applied to the selection (or that cell).
    void showAlignmentPopover();
    void togglePositionSheet();

    // Lays out, measures and writes the geometry back now (otherwise once per event-loop pass).
    void updateNow();

protected:
    bool event(QEvent *event) override;

private:
    void scheduleUpdate(bool tableChanged);
    // The width a printed grid may take: the text's, less what the view keeps beside the grid.
    int printedGridRoom() const;
    // What the view keeps beside the grid on screen (margins, the grid's frame, the resize handle), which
    // the room in the text must hold too.
    double besideGridWidth() const;
    void contextChanged(const ObjectChanges &changes);
    void fillMenu();
    void measureGrid();
    // The window's scale relative to the one a new document opens with, which the measured padding follows.
    double measuringZoom() const;
    // Scales the stored line and column sizes from the window scale they were measured at to the new one.
    void followZoomWithSizes();
    void focusChanged();

    ViewEnv env_;
    DataTable *table_;
    TableViewState *state_;
    ItemViewShell shell_;
    ItemDrag drag_;
    TableSelection *selection_;
    TableEditor *editor_;
    TableGridModel *model_;
    TableGridView *grid_;
    // The whole grid as it prints; only while printing.
    PrintedTableGrid *printedGrid_ = nullptr;
    QFrame *gridFrame_;
    QToolButton *menuButton_;
    ItemHandle *moveHandle_;
    ItemHandle *resizeHandle_;
    QWidget *legendGap_;
    ItemLegend *legend_;
    QVBoxLayout *column_;
    QHBoxLayout *tableRow_;
    ItemRoomWatch *roomWatch_ = nullptr;
    QPointer<AlignmentPopover> alignmentPopover_;
    QPointer<PositionSheet> positionSheet_;
    QPointer<ObjectContext> context_;
    CoalescedCall scheduledUpdate_{this, [this] { updateNow(); }};
    bool tableChanged_ = true;
    bool updating_ = false;
    // The window scale the view state's line and column sizes were last carried to.
    double sizesScale_ = 1.0;
    // The sizes a zoom carries over, at the scale they were measured or edited at, and what they were
    // carried to last: sizes that differ from those changed since, and are carried from then on.
    struct ZoomedSizes
    {
        QList<double> rowHeights;
        QList<double> columnWidths;
        double firstColumnBorder = 0.0;
        double scale = 1.0;
        QList<double> shownRowHeights = rowHeights;
        QList<double> shownColumnWidths = columnWidths;
        double shownBorder = firstColumnBorder;

        bool sameSizesAs(const ZoomedSizes &now) const
        {
            return shownRowHeights == now.rowHeights && shownColumnWidths == now.columnWidths
                   && shownBorder == now.firstColumnBorder;
        }
    };
    std::optional<ZoomedSizes> zoomBase_;
};

} // namespace qw
