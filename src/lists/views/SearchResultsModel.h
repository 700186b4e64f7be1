#pragma once

#include <QAbstractListModel>
#include <QUuid>

namespace qw {

class ListOfSearchResultsObject;
class SearchResult;

// The hits of a window's search page as rows, in the order of the search. Hits that a running search
// appends become new rows; any other change (a new search) replaces all rows.
class SearchResultsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit SearchResultsModel(ListOfSearchResultsObject &list, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The display context as plain text (Qt::DisplayRole); the line paints the rest from hit().
    QVariant data(const QModelIndex &index, int role) const override;
    const SearchResult &hit(int row) const;

private:
    void listDidChange();

    ListOfSearchResultsObject &list_;
    int rows_ = 0;
    QUuid firstID_;
    QUuid lastID_;
};

} // namespace qw
