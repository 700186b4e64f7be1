/*
 * Puts data tables into paragraph text and builds the "Table" menu that acts on them. One list of
 * command groups feeds both halves of the menu: each entry is registered with a function that
 * works out its state and one that runs it, and its id is kept so that the menu can later fetch
 * the action from the registry in the same grouping. State and action both look up the focused
 * table view when they are called, so no command holds on to a view. The view maker is independent
 * of the menu and hands finished views to the paragraph item factory.
 */
#include "tables/TableViews.h"

#include "commands/MenuCommands.h"
#include "model/DataTable.h"
#include "tables/TableEditor.h"
#include "tables/TableItemView.h"
#include "tables/TableMenu.h"
#include "tables/TableViewState.h"
#include "text/ParagraphItemHostingController.h"
#include "text/ParagraphTextController.h" // completes the guarded pointers of the text headers
#include "text/ParagraphTextEdit.h"
#include "text/ParagraphItemViewFactory.h"

#include <QMenu>
#include <QMenuBar>

namespace qw {

namespace {

// One menu entry. The entries are filled in by position, so the order of these fields matters: one
// that needs `enabled` or `readsOnly` but no changing title passes {} for the fields it skips.
struct TableCommand
{
    // The key under which the command is registered and by which the menu finds its action again.
    QString id;
    QString title;
    std::function<void(TableItemView &)> action;
    // The title of the moment, for the entries that name what they switch to; empty keeps `title`.
    std::function<QString(const TableItemView &)> currentTitle = {};
    // A further condition on top of the read-only rule; empty means that there is none.
    std::function<bool(const TableItemView &)> enabled = {};
    // Whether the command reads the table only (selects, copies, exports): the others are off in a
    // read-only document.
    bool readsOnly = false;
};

// The outer list holds the menu's sections and each inner list the entries of one section, both in
// the order in which the menu shows them.
QList<QList<TableCommand>> tableCommandGroups()
{
    return {
        {
            {QStringLiteral("table.insertRows"), QStringLiteral("Insert Rows"), [](TableItemView &v) { v.editor()->insertRows(); }},
            {QStringLiteral("table.insertColumns"), QStringLiteral("Insert Columns"), [](TableItemView &v) { v.editor()->insertColumns(); }},
            {QStringLiteral("table.deleteRows"), QStringLiteral("Delete Selected Rows"), [](TableItemView &v) { v.editor()->deleteSelectedRows(); }},
            {QStringLiteral("table.deleteColumns"), QStringLiteral("Delete Selected Columns"), [](TableItemView &v) { v.editor()->deleteSelectedColumns(); }},
        },
        {
            {QStringLiteral("table.selectRow"), QStringLiteral("Select Row"), [](TableItemView &v) { v.editor()->selectRow(); }, {},
             [](const TableItemView &v) { return v.editor()->canSelectRow(); }, true},
            {QStringLiteral("table.selectColumn"), QStringLiteral("Select Column"), [](TableItemView &v) { v.editor()->selectColumn(); }, {},
             [](const TableItemView &v) { return v.editor()->canSelectColumn(); }, true},
            {QStringLiteral("table.cut"), QStringLiteral("Cut"), [](TableItemView &v) { v.cut(); }},
            {QStringLiteral("table.copy"), QStringLiteral("Copy"), [](TableItemView &v) { v.copy(); }, {}, {}, true},
            {QStringLiteral("table.paste"), QStringLiteral("Paste"), [](TableItemView &v) { v.paste(); }},
            {QStringLiteral("table.export"), QStringLiteral("Export..."), [](TableItemView &v) { v.exportTable(); }, {}, {}, true},
            {QStringLiteral("table.textAlignment"), QStringLiteral("Text Alignment"), [](TableItemView &v) { v.showAlignmentPopover(); }},
        },
        {
            {QStringLiteral("table.textFlow"), QStringLiteral("Continuous Text Flow"), [](TableItemView &v) { v.editor()->toggleTextFlow(); },
             [](const TableItemView &v) { return TableMenu::textFlowTitle(v); }},
            {QStringLiteral("table.position"), QStringLiteral("Position"), [](TableItemView &v) { v.togglePositionSheet(); }},
            {QStringLiteral("table.legend"), QStringLiteral("Show Legend"), [](TableItemView &v) { v.editor()->toggleLegend(); },
             [](const TableItemView &v) { return TableMenu::legendTitle(v); }},
            {QStringLiteral("table.size"), QStringLiteral("Small Size"), [](TableItemView &v) { v.editor()->toggleSize(); },
             [](const TableItemView &v) { return TableMenu::sizeTitle(v); }},
        },
    };
}

} // namespace

void registerTableViews()
{
    ParagraphItemViewFactory::registerMaker(ParagraphItemKind::table, [](const ParagraphItemViewContext &context, QWidget *parent) -> QWidget * {
        auto *table = dynamic_cast<DataTable *>(context.item);
        // An item that is not a DataTable, or a null one, gets no view; the factory's caller
        // receives null.
        if (!table)
            return nullptr;
        auto *view = new TableItemView(table, context.host, context.env, parent);
        // The table's placeholder follows its view while it is dragged, as every item's does.
        view->drag().repositionItemAnchor = ParagraphItemHostingController::anchorFollower(context.host);
        return view;
    });
}

void installTableMenu(MenuCommands &commands)
{
    CommandRegistry &registry = commands.registry();
    // Ids only: the menu is built later, from the registry, and needs neither titles nor
    // functions.
    QList<QStringList> groups;
    for (const QList<TableCommand> &group : tableCommandGroups()) {
        QStringList ids;
        for (const TableCommand &command : group) {
            // Both functions capture `command` by value, since the list it comes from is gone once
            // the loop ends.
            registry.add(
                command.id, command.title, QKeySequence(),
                [command] {
                    const TableItemView *view = TableItemView::focused();
                    CommandState state;
                    // The view is tested first because the other conditions use it. In a read-only
                    // document with a table focused, Copy passes through `readsOnly` and has no
                    // condition of its own, so it is on; Cut falls to isEditable() and is off;
                    // Select Row passes through `readsOnly` and then depends on canSelectRow().
                    state.enabled = view && (command.readsOnly || view->editor()->isEditable())
                                    && (!command.enabled || command.enabled(*view));
                    if (view && command.currentTitle)
                        state.title = command.currentTitle(*view);
                    return state;
                },
                [command] {
                    // Looked up anew, as the focus may have moved since the state was worked out;
                    // without a focused table the command does nothing.
                    if (TableItemView *view = TableItemView::focused()) {
                        // Must come before the action, so that the command works on a table that
                        // already holds what was typed into the open cell.
                        view->commitCellEdit();
                        command.action(*view);
                    }
                });
            ids.append(command.id);
        }
        groups.append(ids);
    }
    // The builder keeps its own copy of the ids, as it may run after this function has returned.
    commands.addMenuBuilder([groups](QMenuBar &menuBar, CommandRegistry &registry) {
        QMenu *menu = menuBar.addMenu(QStringLiteral("&Table"));
        registry.watchMenu(menu);
        for (const QStringList &ids : groups) {
            // A separator goes in front of a group only when something stands above it, so the
            // three groups get two separators and the menu does not begin with one.
            if (!menu->actions().isEmpty())
                menu->addSeparator();
            for (const QString &id : ids)
                menu->addAction(registry.action(id));
        }
    });
}

} // namespace qw
