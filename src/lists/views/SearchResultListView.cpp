#include "lists/views/SearchResultListView.h"

#include "lists/SearchResult.h"
#include "lists/views/SearchResultsModel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace qw {

class SearchResultListView::LineDelegate : public QStyledItemDelegate
{
public:
    explicit LineDelegate(SearchResultListView &view) : QStyledItemDelegate(&view), view_(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        const QPalette &palette = view_.palette();
        // The viewport's width, which leaves room for a scroll bar that came after the rows were laid out.
        const int width = std::min(option.rect.width(), view_.viewport()->width() - option.rect.left());
        // The keyboard's place in the list: the current hit stands on a tint while the list has the focus.
        if (view_.hasFocus() && index == view_.currentIndex()) {
            QColor tint = palette.color(QPalette::Highlight);
            tint.setAlpha(60);
            painter->fillRect(QRect(option.rect.topLeft(), QSize(width, option.rect.height())), tint);
        }
        view_.line(index.row()).paint(*painter, option.rect.topLeft(), width,
                                      palette.color(QPalette::WindowText), palette.color(QPalette::Link));
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // As wide as the list, so the leader and the link reach its right edge.
        const double least = SearchResultLine::contextWidth + SearchResultLine::linkWidth + 4 * SearchResultLine::elementGap;
        const int width = std::max(int(std::ceil(least)), view_.viewport()->width());
        return QSize(width, view_.lineHeight(index.row()));
    }

private:
    SearchResultListView &view_;
};

SearchResultListView::SearchResultListView(SearchResultsModel &model, ListLineEnv env, QWidget *parent)
    : QTreeView(parent), model_(model), env_(std::move(env))
{
    setModel(&model);
    setItemDelegate(new LineDelegate(*this));
    // A tree view scrolling by rows measures only the rows it shows: a search of a million hits shows its
    // first screen at once, where a list view would lay out every row before it painted any.
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab from the search field reaches the hits; Up and Down move among them, Return or Space shows one.
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    connect(&model, &QAbstractItemModel::modelReset, this, [this] {
        lines_.clear();
        heights_.clear();
    });
}

const SearchResultLine &SearchResultListView::line(int row) const
{
    const SearchResult &hit = model_.hit(row);
    const QUuid id = hit.id();
    auto found = lines_.find(id);
    if (found == lines_.end()) {
        // Only the lines of the last screens are kept; the heights of the rows shown stay known.
        if (lines_.size() >= keptLines)
            lines_.clear();
        found = lines_.insert(id, SearchResultLine(hit, env_));
        heights_.insert(id, int(std::ceil(found->height())));
    }
    return *found;
}

int SearchResultListView::lineHeight(int row) const
{
    const auto known = heights_.constFind(model_.hit(row).id());
    return known != heights_.cend() ? *known : int(std::ceil(line(row).height()));
}

QRect SearchResultListView::linkRect(int row) const
{
    const QRect rect = visualRect(model_.index(row));
    const int width = std::min(rect.width(), viewport()->width() - rect.left());
    return line(row).linkRect(width).translated(rect.topLeft()).toAlignedRect();
}

void SearchResultListView::forgetLines()
{
    lines_.clear();
    heights_.clear();
    scheduleDelayedItemsLayout();
}

void SearchResultListView::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool overLink = index.isValid() && linkRect(index.row()).contains(event->position().toPoint());
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QTreeView::mouseMoveEvent(event);
}

void SearchResultListView::keyPressEvent(QKeyEvent *event)
{
    const bool opens = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (opens && currentIndex().isValid()) {
        emit hitClicked(currentIndex().row());
        return;
    }
    QTreeView::keyPressEvent(event);
}

// The focus never moves the list: scrolled to a current hit out of view, the list would move the line
// under a press before the click lands, and the click would open another hit. A press makes its own line
// current; the keyboard starts at the first hit in view.
void SearchResultListView::focusInEvent(QFocusEvent *event)
{
    if (!currentIndex().isValid() && event->reason() != Qt::MouseFocusReason) {
        if (const QModelIndex firstInView = indexAt(QPoint(0, 0)); firstInView.isValid()) {
            const bool scrollsToCurrent = hasAutoScroll();
            setAutoScroll(false);
            setCurrentIndex(firstInView);
            setAutoScroll(scrollsToCurrent);
        }
    }
    QTreeView::focusInEvent(event);
    viewport()->update();
}

void SearchResultListView::focusOutEvent(QFocusEvent *event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

void SearchResultListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && linkRect(index.row()).contains(event->position().toPoint())) {
        emit hitClicked(index.row());
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

} // namespace qw

#include "moc_SearchResultListView.cpp"
