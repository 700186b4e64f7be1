#include "TablesFixture.h"

#include "items/DataTableContent.h"
#include "model/DocumentModel.h"
#include "model/TableViewStateRecord.h"
#include "support/PlainSqliteConnection.h"

namespace qw::test {
namespace {

// The order of a table's rows as the store keeps it, for documents of this program and of those before it.
class TableStoredOrderTest : public TablesFixture
{
protected:
    QString storePath() const { return folder.filePath(QStringLiteral("contents.qwrsq")); }

    // Saves, closes and opens the store again; the table is the store's only one.
    void reopen()
    {
        ASSERT_TRUE(context->save().ok());
        context.reset();
        context = openTestStore(storePath());
        ASSERT_TRUE(context);
        const QList<DataTable *> tables = context->fetch<DataTable>(DataTable::fetchRequest()).value();
        ASSERT_EQ(tables.size(), 1);
        table = tables.constFirst();
    }

    // Makes the closed store one of the program that kept no order of the rows (store version 1).
    void makeStoreOfTheFormerProgram(const QByteArray &alsoRun = {})
    {
        ASSERT_TRUE(context->save().ok());
        context.reset();
        PlainSqliteConnection store(storePath());
        store.run("ALTER TABLE DataTableRow DROP COLUMN qw_pos_table");
        store.run("PRAGMA user_version = 1");
        if (!alsoRun.isEmpty())
            store.run(alsoRun);
    }

    QStringList rowTexts() const
    {
        QStringList texts;
        for (const DataTableRow *row : table->rows())
            texts.append(row->columnText(0));
        return texts;
    }
};

QByteArray viewStateSortedBy(std::optional<qint64> column, SortDirection direction)
{
    TableViewStateRecord record;
    record.sortedColumnIndex = column;
    record.sortDirection = direction;
    return record.encode().value();
}

struct FormerStoreCase
{
    const char *name;
    QByteArray viewState;
    QStringList shown;
};

class FormerStoreTest : public TableStoredOrderTest, public ::testing::WithParamInterface<FormerStoreCase>
{
};

// The former program showed the rows in the order they were made, sorted by the view state's sort column.
TEST_P(FormerStoreTest, ShowsTheRowsAsTheFormerProgramDidAndKeepsThatOrder)
{
    table = makeTable({"A"}, {{"b"}, {""}, {"c"}, {"a"}});
    table->setViewState(GetParam().viewState);
    makeStoreOfTheFormerProgram();
    context = openTestStore(storePath());
    ASSERT_TRUE(context);
    table = context->fetch<DataTable>(DataTable::fetchRequest()).value().constFirst();
    EXPECT_EQ(rowTexts(), GetParam().shown);

    // The first edit saves the order as shown: a row added at the end stays there, the rest as they were.
    DataTableContent::insertRow(table, 1).constFirst()->cells().constFirst()->setText(QStringLiteral("new"));
    reopen();
    EXPECT_EQ(rowTexts(), GetParam().shown + QStringList{"new"});
    EXPECT_EQ(PlainSqliteConnection(storePath()).text("SELECT group_concat(qw_pos_table) FROM "
                                                      "(SELECT qw_pos_table FROM DataTableRow ORDER BY qw_pos_table)"),
              QStringLiteral("0,1,2,3,4"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormerStoreTest,
    ::testing::Values(FormerStoreCase{"NoViewState", {}, {"b", "", "c", "a"}},
                      FormerStoreCase{"Unsorted", viewStateSortedBy(std::nullopt, SortDirection::descending), {"b", "", "c", "a"}},
                      FormerStoreCase{"SortedAscending", viewStateSortedBy(0, SortDirection::ascending), {"a", "b", "c", ""}},
                      FormerStoreCase{"SortedDescending", viewStateSortedBy(0, SortDirection::descending), {"c", "b", "a", ""}},
                      FormerStoreCase{"UndecodableViewState", "{\"sortedColumnIndex\":0", {"b", "", "c", "a"}}),
    [](const ::testing::TestParamInfo<FormerStoreCase> &info) { return std::string(info.param.name); });

struct DamagedPositionsCase
{
    const char *name;
    QByteArray sql;
    QStringList shown;
};

class DamagedPositionsTest : public TableStoredOrderTest, public ::testing::WithParamInterface<DamagedPositionsCase>
{
};

// Positions that are repeated, missing, negative or far apart read in a sane order: by position, equal
// ones and missing ones (last) in the order the rows were made; the next save numbers them afresh.
TEST_P(DamagedPositionsTest, ReadInASaneOrderAndAreNumberedAfresh)
{
    table = makeTable({"A"}, {{"r0"}, {"r1"}, {"r2"}, {"r3"}});
    table->setRowOrder({table->rows().at(3), table->rows().at(2), table->rows().at(1), table->rows().at(0)});
    ASSERT_TRUE(context->save().ok());
    context.reset();
    PlainSqliteConnection(storePath()).run(GetParam().sql);
    context = openTestStore(storePath());
    ASSERT_TRUE(context);
    table = context->fetch<DataTable>(DataTable::fetchRequest()).value().constFirst();
    EXPECT_EQ(rowTexts(), GetParam().shown);

    table->setLegend(QStringLiteral("edited"));
    reopen();
    EXPECT_EQ(rowTexts(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedPositionsTest,
    ::testing::Values(DamagedPositionsCase{"Kept", "SELECT 1", {"r3", "r2", "r1", "r0"}},
                      DamagedPositionsCase{"AllTheSame", "UPDATE DataTableRow SET qw_pos_table = 0", {"r0", "r1", "r2", "r3"}},
                      DamagedPositionsCase{"OneMissing",
                                           "UPDATE DataTableRow SET qw_pos_table = NULL WHERE qw_pos_table = 1",
                                           {"r3", "r1", "r0", "r2"}},
                      DamagedPositionsCase{"NegativeAndFarApart",
                                           "UPDATE DataTableRow SET qw_pos_table = qw_pos_table * 1000 - 1500",
                                           {"r1", "r0", "r2", "r3"}},
                      DamagedPositionsCase{"NotANumber", "UPDATE DataTableRow SET qw_pos_table = 'x' WHERE qw_pos_table = 3",
                                           {"r0", "r3", "r2", "r1"}}),
    [](const ::testing::TestParamInfo<DamagedPositionsCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace qw::test
