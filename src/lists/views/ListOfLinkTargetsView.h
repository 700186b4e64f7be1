#pragma once

#include "lists/ListOfLinkTargetsObject.h"
#include "window/GeneratedPageFrame.h"
#include "window/LazyLineStack.h"
#include "window/ListViewState.h"
#include "window/RefreshingView.h"

class QLabel;
class QScrollArea;

namespace qw {

class AnchorLineRow;
class LinkTargetHeaderLine;
class ListPageHeaderLine;

// The list of anchors: inside the page border, the header line ("TOC" and "P (L)"), the title "List of
// Anchors" and, when there are anchors, a scrolling list of one line per anchor in document order, of
// which only the lines in or near view are made (see LazyLineStack). The page owns the selection of
// anchors, which lives only while it is shown.
class ListOfLinkTargetsView : public RefreshingView
{
    Q_OBJECT

public:
    ListOfLinkTargetsView(ListOfLinkTargetsObject &list, ViewEnv env, QWidget *parent = nullptr);

    ListViewState *viewState() const { return state_; }
    ListPageHeaderLine *headerLine() const { return header_; }
    QLabel *title() const { return frame_.title(); }
    QScrollArea *listArea() const { return scrollArea_; }
    // How many lines the page makes before its list stands in its scroll area.
    static constexpr int linesBeforePlacing = 40;

    // The lines made, in order.
    QList<LinkTargetHeaderLine *> lines() const;

protected:
    void refresh() override;

private:
    ListOfLinkTargetsObject &list_;
    ListViewState *state_;
    ListPageHeaderLine *header_;
    GeneratedPageFrame frame_;
    QWidget *lineBlock_;
    LazyLineStack *lines_;
    QScrollArea *scrollArea_;
    // Hidden: lays out the lines, which paint their parts until one is edited.
    AnchorLineRow *lineMeasure_;
};

} // namespace qw
