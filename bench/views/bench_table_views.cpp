// Opening, sorting and drawing a data table of 100 rows by 20 columns in its item view, against the floor:
// a plain QTableView over a minimal model of the same texts, at the size of the item view's grid and with
// its line sizes. Target: BM_ShowTable within 3x BM_ShowTablePlain. Counter `rows`: the rows the grid
// shows. The floor leaves out what only the item view has: reading the cells from the store, the view
// state's sizes per line and column, sort buttons, row numbers, stripes, the legend and the handles.

#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/DocumentModel.h"
#include "model/TableCell.h"
#include "model/TableHeaderCell.h"
#include "platform/store/ObjectContext.h"
#include "tables/TableGridView.h"
#include "tables/TableItemView.h"
#include "tables/TableViewState.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPixmap>
#include <QTableView>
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

// The rows a table view shows in its viewport.
int shownRows(const QTableView &view)
{
    const int last = view.rowAt(view.viewport()->height() - 1);
    const int first = view.rowAt(0);
    if (first < 0)
        return 0;
    return (last < 0 ? view.model()->rowCount() - 1 : last) - first + 1;
}

// Reports the rows shown; a view that shows none is an error.
bool countShownRows(benchmark::State &state, const QTableView &view)
{
    const int rows = shownRows(view);
    state.counters["rows"] = rows;
    if (rows > 0)
        return true;
    state.SkipWithError("The table shows no row.");
    return false;
}

// The texts of a table, held as plain strings.
class PlainTextTableModel : public QAbstractTableModel
{
public:
    PlainTextTableModel(QStringList headers, QList<QStringList> rows)
        : headers_(std::move(headers)), rows_(std::move(rows))
    {
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(headers_.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(rows_[index.row()][index.column()]) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return orientation == Qt::Horizontal ? QVariant(headers_[section]) : QVariant(section + 1);
    }

private:
    QStringList headers_;
    QList<QStringList> rows_;
};

void BM_ShowTable(benchmark::State &state, int rows, int columns)
{
    BenchTable data(rows, columns);
    for (auto _ : state) {
        qw::TableItemView view(data.table, nullptr, qw::ViewEnv{});
        view.viewState()->setObjectSize(QSizeF(800, 600));
        view.updateNow();
        view.resize(view.sizeHint());
        renderOnce(view);
        if (!countShownRows(state, *view.grid()))
            break;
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
        if (!countShownRows(state, *view.grid()))
            break;
    }
}

void BM_ShowTablePlain(benchmark::State &state, int rows, int columns)
{
    // The size of the item view's grid and of its lines, so the floor shows as many rows and columns.
    QSize gridSize;
    int rowHeight = 0;
    int columnWidth = 0;
    {
        BenchTable data(rows, columns);
        qw::TableItemView view(data.table, nullptr, qw::ViewEnv{});
        view.viewState()->setObjectSize(QSizeF(800, 600));
        view.updateNow();
        view.resize(view.sizeHint());
        gridSize = view.grid()->size();
        rowHeight = view.grid()->rowHeight(0);
        columnWidth = view.grid()->columnWidth(0);
    }
    QStringList headers;
    for (int column = 0; column < columns; ++column)
        headers.append(QStringLiteral("Column %1").arg(column));
    QList<QStringList> texts;
    for (int row = 0; row < rows; ++row) {
        QStringList line;
        for (int column = 0; column < columns; ++column)
            line.append(benchCellText(row, column));
        texts.append(line);
    }
    for (auto _ : state) {
        PlainTextTableModel model(headers, texts);
        QTableView view;
        view.verticalHeader()->setMinimumSectionSize(1);
        view.verticalHeader()->setDefaultSectionSize(rowHeight);
        view.horizontalHeader()->setDefaultSectionSize(columnWidth);
        view.setModel(&model);
        view.resize(gridSize);
        renderOnce(view);
        if (!countShownRows(state, view))
            break;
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

