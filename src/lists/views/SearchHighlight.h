#pragma once

#include "platform/store/ObjectChangeNotifier.h"
#include "platform/text/DisplayableID.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace qw {

class ContentViewState;
class OwningDocument;
class SearchResult;

// The one search hit of a window that is marked in its paragraph's or note's text. Showing a hit marks
// it (clipped to the text as it is now) and displays its paragraph; the mark goes again as soon as its
// text is edited, the window shows something else, or another hit is shown. The window holds the mark
// (ContentViewState::foundRangeIn) and its text views draw it; this keeps it from lingering.
class SearchHighlight : public QObject
{
    Q_OBJECT

public:
    SearchHighlight(ContentViewState &window, OwningDocument *document);
    ~SearchHighlight() override;

    // The highlight of the window that shows the document (made with the window's state, which owns it).
    static SearchHighlight &of(ContentViewState &window, OwningDocument *document);

    // Shows the hit and marks it; false (and nothing changes) when its object has been deleted.
    bool show(const SearchResult &result);
    void clear();

private:
    void displayedObjectDidChange();

    QPointer<ContentViewState> window_;
    QPointer<OwningDocument> document_;
    DisplayableID shownID_;
    QMetaObject::Connection textEdited_;
    QMetaObject::Connection leaving_;
};

} // namespace qw
