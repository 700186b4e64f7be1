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
    menu.clear();
    QPointer<TableItemView> target = &view;
    auto add = [&menu, target](const QString &title, auto action) {
        return menu.addAction(title, &menu, [target, action] {
            if (!target)
                return;
            target->commitCellEdit();
            action(*target);
        });
    };
    TableEditor *editor = view.editor();
    add(QStringLiteral("Insert Rows"), [](TableItemView &table) { table.editor()->insertRows(); });
    add(QStringLiteral("Insert Columns"), [](TableItemView &table) { table.editor()->insertColumns(); });
    add(QStringLiteral("Delete Selected Rows"), [](TableItemView &table) { table.editor()->deleteSelectedRows(); });
    add(QStringLiteral("Delete Selected Columns"), [](TableItemView &table) { table.editor()->deleteSelectedColumns(); });
    menu.addSeparator();
    add(QStringLiteral("Select Row"), [](TableItemView &table) { table.editor()->selectRow(); })->setEnabled(editor->canSelectRow());
    add(QStringLiteral("Select Column"), [](TableItemView &table) { table.editor()->selectColumn(); })
        ->setEnabled(editor->canSelectColumn());
    add(QStringLiteral("Cut"), [](TableItemView &table) { table.cut(); });
    add(QStringLiteral("Copy"), [](TableItemView &table) { table.copy(); });
    add(QStringLiteral("Paste"), [](TableItemView &table) { table.paste(); });
    add(QStringLiteral("Export"), [](TableItemView &table) { table.exportTable(); });
    add(QStringLiteral("Text Alignment"), [](TableItemView &table) { table.showAlignmentPopover(); });
    menu.addSeparator();
    add(textFlowTitle(view), [](TableItemView &table) { table.editor()->toggleTextFlow(); });
    add(QStringLiteral("Position"), [](TableItemView &table) { table.togglePositionSheet(); });
    add(legendTitle(view), [](TableItemView &table) { table.editor()->toggleLegend(); });
    add(sizeTitle(view), [](TableItemView &table) { table.editor()->toggleSize(); });
}

} // namespace qw
