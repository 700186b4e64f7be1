// Opening, sorting and drawing a data table of 100 rows by 20 columns in its item view, against a plain
// QTableWidget showing the same texts as the floor.

#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/DocumentModel.h"
#include "model/TableCell.h"
#include "model/TableHeaderCell.h"
#include "platform/store/ObjectContext.h"
#include "tables/TableGridView.h"
#include "tables/TableItemView.h"
#include "tables/TableViewState.h"

#include <QHeaderView>
#include <QPixmap>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString benchCellText(int row, int column)
{
    return QStringLiteral("r%1 c%2").arg((row * 7919) % 100).arg(column);
}

// A store holding one table of the given size.
struct BenchTable
{
    BenchTable(int rows, int columns)
    {
        auto opened = qw::ObjectContext::open(qw::DocumentModel::shared(), folder.filePath(QStringLiteral("contents.qwrsq")));
        context = std::move(opened.value());
        table = context->insert<qw::DataTable>(qw::EntityName::dataTable);
        for (int column = 0; column < columns; ++column) {
            auto *header = context->insert<qw::TableHeaderCell>(qw::EntityName::tableHeaderCell);
            header->setText(QStringLiteral("Column %1").arg(column));
            header->setTable(table);
        }
        for (int row = 0; row < rows; ++row) {
            auto *made = context->insert<qw::DataTableRow>(qw::EntityName::dataTableRow);
            made->setTable(table);
            for (int column = 0; column < columns; ++column) {
                auto *cell = context->insert<qw::TableCell>(qw::EntityName::tableCell);
                cell->setText(benchCellText(row, column));
                cell->setTableRow(made);
            }
        }
        context->processPendingChanges();
    }

    QTemporaryDir folder;
    std::unique_ptr<qw::ObjectContext> context;
    qw::DataTable *table = nullptr;
};

void renderOnce(QWidget &widget)
{
    QPixmap pixmap(widget.size());
    widget.render(&pixmap);
    benchmark::DoNotOptimize(pixmap.cacheKey());
}

void BM_ShowTable(benchmark::State &state, int rows, int columns)
{
    BenchTable data(rows, columns);
    for (auto _ : state) {
        qw::TableItemView view(data.table, nullptr, qw::ViewEnv{});
        view.viewState()->setObjectSize(QSizeF(800, 600));
        view.updateNow();
        view.resize(view.sizeHint());
        renderOnce(view);
    }
}

void BM_SortTable(benchmark::State &state, int rows, int columns)
{
    BenchTable data(rows, columns);
    qw::TableItemView view(data.table, nullptr, qw::ViewEnv{});
    view.viewState()->setObjectSize(QSizeF(800, 600));
    view.updateNow();
    view.resize(view.sizeHint());
    int column = 0;
    for (auto _ : state) {
        view.grid()->clickSortButton(column, Qt::NoModifier);
        column = (column + 1) % columns;
        view.updateNow();
        renderOnce(view);
    }
}

void BM_ShowTablePlain(benchmark::State &state, int rows, int columns)
{
    for (auto _ : state) {
        QTableWidget widget(rows, columns);
        for (int column = 0; column < columns; ++column)
            widget.setHorizontalHeaderItem(column, new QTableWidgetItem(QStringLiteral("Column %1").arg(column)));
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column)
                widget.setItem(row, column, new QTableWidgetItem(benchCellText(row, column)));
        }
        widget.resizeColumnsToContents();
        widget.resize(800, 600);
        renderOnce(widget);
    }
}

// Named by the table's size, "100x20".
const bool tableBenchmarksRegistered = [] {
    benchmark::RegisterBenchmark("BM_ShowTable/100x20", BM_ShowTable, 100, 20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SortTable/100x20", BM_SortTable, 100, 20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ShowTablePlain/100x20", BM_ShowTablePlain, 100, 20)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

