#include "window/ParagraphViewRequests.h"

namespace qw {

void ParagraphViewRequests::setRequiresSubviewsUpdate(bool value)
{
    subviewsUpdate_ = value;
    if (value)
        emit raised();
}

void ParagraphViewRequests::setUpdateExclusionPaths(bool value)
{
    exclusionPathsUpdate_ = value;
    if (value)
        emit raised();
}

void ParagraphViewRequests::setRequiresRightAlignedViewReposition(bool value)
{
    rightAlignedReposition_ = value;
    if (value)
        emit raised();
}

void ParagraphViewRequests::setRequiresContentSizeRefresh(bool value)
{
    contentSizeRefresh_ = value;
    // The text view clears the flag through here too, so a redraw still pending asks again.
    if (redraw_)
        emit viewRefreshRequested();
}

} // namespace qw

#include "moc_ParagraphViewRequests.cpp"
