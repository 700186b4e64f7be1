#pragma once

#include <QObject>

namespace qw {

// The one-shot requests to the text of one paragraph or side note, raised by models, item views and
// commands and taken up by the text's item update pass one event later: rebuild the item views, renew the
// exclusion rectangles, move right-aligned items to the text's right edge. Raising a request announces
// `raised` at once, with the request readable; lowering one announces nothing.
//
// A re-measure request (content size refresh) waits for a pending redraw: while the ruled lines wait to be
// redrawn, it asks the paragraph view to refresh, whatever its new value.
class ParagraphViewRequests : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool requiresSubviewsUpdate() const { return subviewsUpdate_; }
    void setRequiresSubviewsUpdate(bool value);
    void requestSubviewsUpdate() { setRequiresSubviewsUpdate(true); }
    bool updateExclusionPaths() const { return exclusionPathsUpdate_; }
    void setUpdateExclusionPaths(bool value);
    void requestExclusionPathsUpdate() { setUpdateExclusionPaths(true); }
    bool requiresRightAlignedViewReposition() const { return rightAlignedReposition_; }
    void setRequiresRightAlignedViewReposition(bool value);
    void requestRightAlignedViewReposition() { setRequiresRightAlignedViewReposition(true); }

    bool requiresContentSizeRefresh() const { return contentSizeRefresh_; }
    void setRequiresContentSizeRefresh(bool value);
    bool requiresRedraw() const { return redraw_; }
    void requestRedraw() { redraw_ = true; }

signals:
    // A request for the item update pass was raised.
    void raised();
    // The paragraph view is to refresh (a re-measure while a redraw is pending).
    void viewRefreshRequested();

private:
    bool subviewsUpdate_ = true;
    bool exclusionPathsUpdate_ = true;
    bool rightAlignedReposition_ = false;
    bool contentSizeRefresh_ = true;
    bool redraw_ = false;
};

} // namespace qw
