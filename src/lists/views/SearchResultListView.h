#pragma once

#include "lists/views/ListLineEnv.h"
#include "lists/views/SearchResultLine.h"

#include <QHash>
#include <QTreeView>
#include <QStyledItemDelegate>
#include <QUuid>

namespace qw {

class SearchResultsModel;

// The scrolling list of the search page: one SearchResultLine per hit, each laid out when it comes into
// view, so a search with many hits shows its first lines at once. A click on a line's place link
// emits hitClicked with the hit's row.
class SearchResultListView : public QTreeView
{
    Q_OBJECT

public:
    SearchResultListView(SearchResultsModel &model, ListLineEnv env, QWidget *parent = nullptr);

    // The line of a row. The lines last painted are kept (a screenful or a few), and the height of every
    // row laid out, until the hits or the fonts change.
    const SearchResultLine &line(int row) const;
    int lineHeight(int row) const;
    static constexpr qsizetype keptLines = 400;
    // The link of a row in viewport coordinates.
    QRect linkRect(int row) const;
    // Drops the laid-out lines (after a change of fonts or scale).
    void forgetLines();

signals:
    void hitClicked(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    class LineDelegate;

    SearchResultsModel &model_;
    ListLineEnv env_;
    mutable QHash<QUuid, SearchResultLine> lines_;
    mutable QHash<QUuid, int> heights_;
};

} // namespace qw
