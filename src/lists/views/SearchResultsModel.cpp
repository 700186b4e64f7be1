/*
 * Presents the list object's hits as rows and turns its change notices into row insertions or
 * resets. rows_ is the count the views have been told, which can differ from the list's until
 * listDidChange() catches up. The ids of the first and last hit let that method tell a search that
 * has grown from a new one.
 */
#include "lists/views/SearchResultsModel.h"

#include "lists/ListOfSearchResultsObject.h"

namespace qw {

SearchResultsModel::SearchResultsModel(ListOfSearchResultsObject &list, QObject *parent)
    : QAbstractListModel(parent), list_(list)
{
    rows_ = int(list_.searchResults().size());
    if (rows_ > 0) {
        firstID_ = list_.searchResults().constFirst().id();
        lastID_ = list_.searchResults().constLast().id();
    }
    connect(&list, &ListOfSearchResultsObject::objectDidChange, this, &SearchResultsModel::listDidChange);
}

int SearchResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_;
}

QVariant SearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_ || role != Qt::DisplayRole)
        return {};
    return hit(index.row()).displayContext();
}

// Reads the list itself, so `row` must lie within its present hits.
const SearchResult &SearchResultsModel::hit(int row) const
{
    return list_.searchResults().at(row);
}

void SearchResultsModel::listDidChange()
{
    const QList<SearchResult> &results = list_.searchResults();
    const int count = int(results.size());
    // The same search going on keeps the hits listed so far in place, with more after them.
    const bool appended = rows_ > 0 && count > rows_ && results.at(0).id() == firstID_ && results.at(rows_ - 1).id() == lastID_;
    if (appended) {
        // Going from 3 to 5 hits inserts rows 3 to 4. rows_ changes between the begin and end
        // calls, so views see the old count until the insertion is announced.
        beginInsertRows(QModelIndex(), rows_, count - 1);
        rows_ = count;
        endInsertRows();
    } else if (!(count == rows_ && (count == 0 || (results.constFirst().id() == firstID_ && results.constLast().id() == lastID_)))) {
        // Not reached when the count and both end ids are unchanged, so such a notice leaves the
        // views alone.
        beginResetModel();
        rows_ = count;
        endResetModel();
    }
    firstID_ = count > 0 ? results.constFirst().id() : QUuid();
    lastID_ = count > 0 ? results.constLast().id() : QUuid();
}

} // namespace qw

#include "moc_SearchResultsModel.cpp"
