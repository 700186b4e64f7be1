#pragma once

#include "platform/store/ObjectChangeNotifier.h"
#include "platform/text/DisplayableID.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace qw {

class ObjectChangeNotifier;
class OwningDocument;
class ParagraphProtocol;
class SearchResult;

// The one search hit of a window that is marked in its paragraph's or note's text. Showing a hit marks
// it (clipped to the text as it is now) and displays its paragraph; the mark goes again as soon as its
// text is edited, the window shows something else, or another hit is shown. The text views draw the
// holder's marked range (ParagraphProtocol::highlightedTextRange); this keeps it from lingering.
class SearchHighlight : public QObject
{
    Q_OBJECT

public:
    explicit SearchHighlight(OwningDocument *document, QObject *parent = nullptr);
    ~SearchHighlight() override;

    // The highlight of the document's window (made with its search page's object, which owns it).
    static SearchHighlight &of(QObject &windowSearchObject, OwningDocument *document);

    // Shows the hit and marks it; false (and nothing changes) when its object has been deleted.
    bool show(const SearchResult &result);
    void clear();

private:
    void displayedObjectDidChange();

    QPointer<OwningDocument> document_;
    ParagraphProtocol *holder_ = nullptr;
    // Lives as long as the holder: tells whether the holder may still be touched.
    QPointer<ObjectChangeNotifier> holderNotifier_;
    DisplayableID shownID_;
    QMetaObject::Connection textEdited_;
    QMetaObject::Connection leaving_;
};

} // namespace qw
