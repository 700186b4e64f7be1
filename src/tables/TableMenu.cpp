/*
 * Rebuilds the command menu of a table view on each call, so titles and enabled states are a
 * snapshot of the view at that moment. Entries go through two local helpers: one wires an action
 * that commits the open cell edit and then runs on the view, the other also ties the entry to the
 * document being editable. The title functions read the current state and have to be asked again
 * after a toggle.
 */
#include "tables/TableMenu.h"

#include "model/DataTable.h"
#include "tables/TableEditor.h"
#include "tables/TableItemView.h"
#include "tables/TableViewState.h"

#include <QMenu>
#include <QPointer>

namespace qw {

QString TableMenu::textFlowTitle(const TableItemView &view)
{
    return view.viewState()->textFlow() ? QStringLiteral("Block Text Flow") : QStringLiteral("Continuous Text Flow");
}

QString TableMenu::legendTitle(const TableItemView &view)
{
    return view.table()->showLegend() ? QStringLiteral("Hide Legend") : QStringLiteral("Show Legend");
}

QString TableMenu::sizeTitle(const TableItemView &view)
{
    return view.editor()->isSmall() ? QStringLiteral("Standard Size") : QStringLiteral("Small Size");
}

void TableMenu::fill(QMenu &menu, TableItemView &view)
{
    // Repeated calls do not pile up entries: clearing also deletes the actions the menu owns, and
    // their connections go with them.
    menu.clear();
    // The actions run long after this function returns, so they hold a guarded pointer that turns
    // null when the view is destroyed.
    QPointer<TableItemView> target = &view;
    auto add = [&menu, target](const QString &title, auto action) {
        return menu.addAction(title, &menu, [target, action] {
            if (!target)
                return;
            // Committing comes before the action, so that Copy or Delete Selected Rows does not
            // run ahead of an edit still open in a cell.
            target->commitCellEdit();
            action(*target);
        });
    };
    TableEditor *editor = view.editor();
    // The entries that change the table are off in a read-only document.
    auto change = [&add, editable = editor->isEditable()](const QString &title, auto action) {
        add(title, action)->setEnabled(editable);
    };
    change(QStringLiteral("Insert Rows"), [](TableItemView &table) { table.editor()->insertRows(); });
    change(QStringLiteral("Insert Columns"), [](TableItemView &table) { table.editor()->insertColumns(); });
    change(QStringLiteral("Delete Selected Rows"), [](TableItemView &table) { table.editor()->deleteSelectedRows(); });
    change(QStringLiteral("Delete Selected Columns"), [](TableItemView &table) { table.editor()->deleteSelectedColumns(); });
    menu.addSeparator();
    // Selecting changes no table content, so these two entries follow what the editor can select,
    // not whether the document is editable.
    add(QStringLiteral("Select Row"), [](TableItemView &table) { table.editor()->selectRow(); })->setEnabled(editor->canSelectRow());
    add(QStringLiteral("Select Column"), [](TableItemView &table) { table.editor()->selectColumn(); })
        ->setEnabled(editor->canSelectColumn());
    change(QStringLiteral("Cut"), [](TableItemView &table) { table.cut(); });
    add(QStringLiteral("Copy"), [](TableItemView &table) { table.copy(); });
    change(QStringLiteral("Paste"), [](TableItemView &table) { table.paste(); });
    add(QStringLiteral("Export"), [](TableItemView &table) { table.exportTable(); });
    change(QStringLiteral("Text Alignment"), [](TableItemView &table) { table.showAlignmentPopover(); });
    menu.addSeparator();
    change(textFlowTitle(view), [](TableItemView &table) { table.editor()->toggleTextFlow(); });
    change(QStringLiteral("Position"), [](TableItemView &table) { table.togglePositionSheet(); });
    change(legendTitle(view), [](TableItemView &table) { table.editor()->toggleLegend(); });
    change(sizeTitle(view), [](TableItemView &table) { table.editor()->toggleSize(); });
}

} // namespace qw
