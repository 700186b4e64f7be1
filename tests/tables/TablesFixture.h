#pragma once

#include "items/TextHolder.h"
#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/TableCell.h"
#include "model/TableHeaderCell.h"
#include "platform/UndoManager.h"
#include "support/MainQueueDrain.h"
#include "support/OutlineBuilder.h"
#include "support/TemporaryFolder.h"
#include "tables/TableEditor.h"
#include "tables/TableSelection.h"
#include "tables/TableViewState.h"

#include <gtest/gtest.h>

#include <memory>

namespace qw::test {

// A store with an undo manager that groups only explicitly, and a table of given texts in a paragraph,
// with a view state, a selection and an editor over it.
class TablesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        undoManager.setGroupsByEvent(false);
        context = openTestStore(folder.filePath(QStringLiteral("contents.qwrsq")));
        ASSERT_TRUE(context);
        context->setUndoManager(&undoManager);
    }

    void TearDown() override { drainMainQueue(); }

    // Rows are made (and so yielded by the table) in the order given.
    DataTable *makeTable(const QStringList &headers, const QList<QStringList> &rows)
    {
        undoManager.disableUndoRegistration();
        Paragraph *paragraph = insertParagraph(*context, insertPage(*context, insertChapter(*context, insertSection(*context, 1), 1), 1), 1);
        auto *made = context->insert<DataTable>(EntityName::dataTable);
        made->setParagraph(paragraph);
        for (const QString &title : headers) {
            auto *header = context->insert<TableHeaderCell>(EntityName::tableHeaderCell);
            header->setText(title);
            header->setTable(made);
        }
        for (const QStringList &values : rows) {
            auto *row = context->insert<DataTableRow>(EntityName::dataTableRow);
            row->setTable(made);
            for (const QString &value : values) {
                auto *cell = context->insert<TableCell>(EntityName::tableCell);
                cell->setText(value);
                cell->setTableRow(row);
            }
        }
        context->processPendingChanges();
        undoManager.enableUndoRegistration();
        return made;
    }

    // A table with the view state bound, a selection and an editor.
    void show(const QStringList &headers, const QList<QStringList> &rows)
    {
        table = makeTable(headers, rows);
        state = std::make_unique<TableViewState>();
        state->bindTable(table);
        selection = std::make_unique<TableSelection>(state.get());
        editor = std::make_unique<TableEditor>(table, state.get(), selection.get());
    }

    // Row r of the display order, column c.
    TableCell *cellAt(qsizetype r, qsizetype c) { return state->sortedTableRows().at(r)->cells().at(c); }
    DataTableRow *rowAt(qsizetype r) { return state->sortedTableRows().at(r); }

    // The texts as displayed, one list per row.
    QList<QStringList> displayedTexts()
    {
        QList<QStringList> texts;
        for (const DataTableRow *row : state->sortedTableRows()) {
            QStringList values;
            for (const TableCell *cell : row->cells())
                values.append(cell->text());
            texts.append(values);
        }
        return texts;
    }

    QStringList headerTexts() const
    {
        QStringList texts;
        for (const TableHeaderCell *header : table->headerCells())
            texts.append(header->text());
        return texts;
    }

    TemporaryFolder folder;
    UndoManager undoManager;
    std::unique_ptr<ObjectContext> context;
    DataTable *table = nullptr;
    std::unique_ptr<TableViewState> state;
    std::unique_ptr<TableSelection> selection;
    std::unique_ptr<TableEditor> editor;
};

} // namespace qw::test
