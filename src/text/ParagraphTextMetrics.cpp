/*
 * Measures the text for its column width and publishes the result to the view state, which is
 * changed only through calls posted to the main queue. Window resizes reach the measurement
 * through a throttle, while a new scale factor first rescales the document and then measures at
 * once. Beginning and ending editing shift the published height without measuring, and a flag
 * shared with the publishing step records whether that shift still has to be undone.
 */
#include "text/ParagraphTextMetrics.h"

#include "platform/MainQueue.h"
#include "text/ExclusionTextLayout.h"
#include "text/ParagraphTextDocument.h"
#include "text/ParagraphTextEdit.h"
#include "text/ParagraphTextSync.h"
#include "window/ParagraphTextViewState.h"

#include <algorithm>
#include <cmath>

namespace qw {

namespace {

// The larger of the two differences decides, and exactly one point does not count: 200 x 100
// against 200.5 x 101 gives 1.0, so the sizes are taken as equal.
bool differsByMoreThanThreshold(const QSizeF &a, const QSizeF &b)
{
    return std::max(std::abs(a.width() - b.width()), std::abs(a.height() - b.height()))
           > ParagraphTextMetrics::sizeThreshold;
}

} // namespace

ParagraphTextMetrics::ParagraphTextMetrics(ParagraphTextSync &sync, ParagraphTextDocument &document,
                                           std::function<std::optional<double>()> columnWidth,
                                           WriteBackThrottle::Clock clock, QObject *parent)
    : QObject(parent),
      sync_(sync),
      document_(document),
      columnWidth_(std::move(columnWidth)),
      resizeThrottle_(resizeInterval, [this] { updateTextViewSize(); }, std::move(clock))
{
}

void ParagraphTextMetrics::followWindow(const WindowGeometry *geometry, std::function<double()> windowScaleFactor)
{
    windowScaleFactor_ = std::move(windowScaleFactor);
    if (!geometry)
        return;
    // A side note follows the window too, so its column never keeps a width from before a resize.
    connections_.append(
        connect(geometry, &WindowGeometry::contentSizeChanged, this, [this] { resizeThrottle_.request(); }));
    connections_.append(connect(geometry, &WindowGeometry::scaleFactorChanged, this, [this] {
        if (windowScaleFactor_)
            setScaleFactor(windowScaleFactor_());
    }));
}

void ParagraphTextMetrics::stop()
{
    // Drops a measurement still waiting from a resize, which disconnecting alone would leave to
    // run.
    resizeThrottle_.cancel();
    for (const QMetaObject::Connection &connection : std::as_const(connections_))
        disconnect(connection);
    connections_.clear();
}

double ParagraphTextMetrics::scaleFactor() const
{
    return document_.scaleFactor();
}

void ParagraphTextMetrics::setScaleFactor(double scaleFactor)
{
    const double former = document_.scaleFactor();
    if (scaleFactor <= 0.0 || scaleFactor == former)
        return;
    // Positions, not a cursor: a cursor would follow the rebuilding of the document.
    const int anchor = view_ ? view_->textCursor().anchor() : 0;
    // Both ends are kept, so a selection made backwards keeps its direction.
    const int position = view_ ? view_->textCursor().position() : 0;
    // Under showOnly() the sync reports isLoading(), which marks the rescaling as no edit of the
    // user's.
    sync_.showOnly([this, scaleFactor] { document_.rescale(scaleFactor); });
    if (view_)
        view_->restoreSelection(anchor, position);
    updateTextViewSize();
}

double ParagraphTextMetrics::textColumnWidth() const
{
    return columnWidth_().value_or(0.0);
}

void ParagraphTextMetrics::updateTextViewSize()
{
    // With no width the size published last stays as it is.
    const std::optional<double> width = columnWidth_();
    if (!width)
        return;
    publishTextViewSize(view_ ? view_->textSize(*width) : document_.textSize(*width, {}));
}

void ParagraphTextMetrics::setTextIsEditing(bool editing)
{
    if (editing == textIsEditing_)
        return;
    textIsEditing_ = editing;
    // Taken off only while it is there: a text measured since shows its own height, and taking 50 points
    // off that would cut its last lines off.
    if (editing || showsEditingRoom_)
        changePublishedHeight(editing ? editingHeightChange : -editingHeightChange);
    showsEditingRoom_ = editing;
}

void ParagraphTextMetrics::changePublishedHeight(double change)
{
    // The height is read when the posted call runs, so the change is added to whatever is
    // published by then. From 100, beginning gives 150 and ending gives 100 again.
    postToMain(this, [this, change] {
        if (!viewState_)
            return;
        QSizeF size = viewState_->textViewSize();
        size.rheight() += change;
        viewState_->setTextViewSize(size);
    });
}

void ParagraphTextMetrics::publishTextViewSize(const QSizeF &size)
{
    // Without a view state the comparison uses the fallback size, and the posted call then does
    // nothing.
    const QSizeF current = viewState_ ? viewState_->textViewSize() : fallbackTextViewSize;
    if (!differsByMoreThanThreshold(current, size))
        return;
    // The text's own size replaces the room for typing, which it comes after.
    showsEditingRoom_ = false;
    postToMain(this, [this, size] {
        // Compared again because the published size may have changed since the call was posted.
        if (viewState_ && differsByMoreThanThreshold(viewState_->textViewSize(), size))
            viewState_->setTextViewSize(size);
    });
}

double ParagraphTextMetrics::relativeLinePosition(TextRange range) const
{
    // A negative location counts as the start of the text.
    const int start = std::max(0, range.location);
    if (start >= document_.textLength())
        return 0.0;
    if (viewState_ && viewState_->textViewSize().height() <= 0.0)
        return 0.0;
    const std::vector<ExclusionTextLayout::LineFragment> lines = document_.exclusionLayout()->lineFragments();
    if (lines.empty())
        return 0.0;
    double startTop = lines.front().rect.top();
    // The last line starting at or before the position wins. With lines starting at 0, 10 and 20
    // and tops 0, 20 and 40, position 12 gives 20 / 40 = 0.5.
    for (const ExclusionTextLayout::LineFragment &line : lines) {
        if (line.position <= start)
            startTop = line.rect.top();
    }
    const double lastTop = lines.back().rect.top();
    // A last top of one point or less means there is in effect one line, and the check also keeps
    // the division away from zero.
    return lastTop > 1.0 ? startTop / lastTop : 0.0;
}

} // namespace qw

#include "moc_ParagraphTextMetrics.cpp"
