#pragma once

#include "window/GeneratedPageFrame.h"
#include "window/RefreshingView.h"

class QLabel;

namespace qw {

class ListOfSearchResultsObject;
class ListPageHeaderLine;
class SearchHighlight;
class SearchInterface;
class SearchResultListView;
class SearchResultsModel;

// The search page of a document window: inside the page border, the header line, the title "Document
// Search" in the chapter title font, the search interface and a scrolling list with one line per hit of
// the last search. A click on a hit's place marks the match in its text and shows it (SearchHighlight).
// The page is never printed.
class SearchResultsPage : public RefreshingView
{
    Q_OBJECT

public:
    SearchResultsPage(ListOfSearchResultsObject &list, ViewEnv env, QWidget *parent = nullptr);

    ListPageHeaderLine *headerLine() const { return header_; }
    QLabel *title() const { return frame_.title(); }
    SearchInterface *searchInterface() const { return interface_; }
    SearchResultListView *resultList() const { return results_; }

    // What a click on the place link of the hit in `row` does.
    void showHit(int row);

protected:
    void refresh() override;
    void showEvent(QShowEvent *event) override;

private:
    ListOfSearchResultsObject &list_;
    ListPageHeaderLine *header_;
    GeneratedPageFrame frame_;
    SearchInterface *interface_;
    SearchResultsModel *model_;
    SearchResultListView *results_;
    double lineScale_ = 0;
};

} // namespace qw
