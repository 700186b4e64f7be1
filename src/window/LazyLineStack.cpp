#include "window/LazyLineStack.h"

#include "window/LazyLineStackFocus.h"

#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidgetItem>

#include <algorithm>
#include <cmath>

namespace qw {

namespace {

// Lines are made this far (in screens) above and below the view, and dropped only beyond the farther
// distance, so a line scrolled a little away and back is the same line.
constexpr double makeMarginScreens = 0.5;
constexpr double dropMarginScreens = 3.0;
// The height of a line with no estimate and no line made to measure.
constexpr int fallbackLineHeight = 20;

} // namespace

// Places the lines made at the kept tops of their places, and answers the column's size as the bottom
// of the last place.
class LazyLineLayout : public QLayout
{
public:
    explicit LazyLineLayout(LazyLineStack *stack) : QLayout(stack), stack_(stack)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(0);
    }
    ~LazyLineLayout() override
    {
        for (QWidgetItem *item : std::as_const(items_))
            delete item;
    }

    void addLine(QWidget *line)
    {
        addChildWidget(line);
        items_.insert(line, new QWidgetItem(line));
        invalidate();
    }
    void removeLine(QWidget *line)
    {
        delete items_.take(line);
        invalidate();
    }
    QWidgetItem *itemOf(QWidget *line) const { return items_.value(line); }

    int lineWidth() const
    {
        const QMargins margins = contentsMargins();
        return std::max(0, geometry().width() - margins.left() - margins.right());
    }

    // A line made asks for a new layout when its size may have changed (through updateGeometry() or a
    // show or hide): it is measured again, with the other lines made, before the next use of the tops.
    void invalidate() override
    {
        stack_->madeHeightsStale_ = true;
        QLayout::invalidate();
    }

    void addItem(QLayoutItem *item) override { delete item; } // lines come through addLine only
    int count() const override { return 0; }
    QLayoutItem *itemAt(int) const override { return nullptr; }
    QLayoutItem *takeAt(int) override { return nullptr; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

    QSize sizeHint() const override { return size(false); }
    QSize minimumSize() const override { return size(true); }

    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        const QMargins margins = contentsMargins();
        const int width = std::max(0, rect.width() - margins.left() - margins.right());
        stack_->updateTops(width);
        const LineTops::Spacing spacing = stack_->spacing();
        for (auto made = stack_->lines_.cbegin(); made != stack_->lines_.cend(); ++made) {
            QWidget *line = made->data();
            if (!line)
                continue;
            const qsizetype index = stack_->indexOf_.value(made.key());
            const int height = stack_->tops_.height(index, spacing);
            stack_->measured_[index] = height;
            line->setGeometry(rect.x() + margins.left(), rect.y() + stack_->tops_.top(index, spacing), width, height);
        }
        // Placed anew, the column may stand elsewhere in the view, or its estimates may have given way to
        // measured heights: the lines in view may change, here and in the columns nested in the lines.
        stack_->pass_.schedule();
        emit stack_->linesPlaced();
    }

private:
    QSize size(bool minimum) const
    {
        const QMargins margins = contentsMargins();
        int width = 0;
        for (QWidgetItem *item : std::as_const(items_))
            width = std::max(width, minimum ? item->minimumSize().width() : item->sizeHint().width());
        stack_->updateTops(geometry().isValid() ? lineWidth() : width);
        const int bottom = stack_->tops_.top(stack_->tops_.count(), stack_->spacing());
        return QSize(width + margins.left() + margins.right(), bottom + margins.bottom());
    }

    LazyLineStack *stack_;
    QHash<QWidget *, QWidgetItem *> items_;
};

LazyLineStack::LazyLineStack(QWidget *parent, std::optional<int> linesBeforePlacing)
    : QWidget(parent), layout_(new LazyLineLayout(this)), linesBeforePlacing_(linesBeforePlacing)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    LazyLineStackFocus::watchFocus();
}

LazyLineStack::~LazyLineStack() = default;

void LazyLineStack::setSpacing(int spacing)
{
    if (layout_->spacing() != spacing)
        layout_->setSpacing(spacing);
}

void LazyLineStack::setLeftMargin(int margin)
{
    if (layout_->contentsMargins().left() != margin)
        layout_->setContentsMargins(margin, 0, 0, 0);
}

void LazyLineStack::setLines(const QList<DisplayableID> &keys, MakeLine make, EstimateHeight estimate)
{
    make_ = std::move(make);
    estimate_ = std::move(estimate);
    keys_.clear();
    indexOf_.clear();
    for (const DisplayableID &key : keys) {
        if (indexOf_.contains(key))
            continue; // listed twice: shown once
        indexOf_.insert(key, keys_.size());
        keys_.append(key);
    }
    for (const DisplayableID &key : lines_.keys()) {
        if (!indexOf_.contains(key) || !lines_.value(key))
            dropLine(key);
    }
    measured_.assign(keys_.size(), -1);
    tops_.reset(keys_.size());
    madeHeightsStale_ = true;
    layout_->invalidate();
    updateGeometry();
    makeLinesInView();
}

QWidget *LazyLineStack::line(const DisplayableID &key) const
{
    return lines_.value(key);
}

QList<QWidget *> LazyLineStack::linesInOrder() const
{
    std::vector<std::pair<qsizetype, QWidget *>> made;
    made.reserve(std::size_t(lines_.size()));
    for (auto line = lines_.cbegin(); line != lines_.cend(); ++line) {
        if (*line)
            made.emplace_back(indexOf_.value(line.key()), line->data());
    }
    std::sort(made.begin(), made.end());
    QList<QWidget *> lines;
    lines.reserve(qsizetype(made.size()));
    for (const auto &[index, line] : made)
        lines.append(line);
    return lines;
}

QScrollArea *LazyLineStack::enclosingScrollArea() const
{
    for (const QWidget *widget = this; widget; widget = widget->parentWidget()) {
        const QWidget *viewport = widget->parentWidget();
        auto *area = viewport ? qobject_cast<QScrollArea *>(viewport->parentWidget()) : nullptr;
        if (area && area->widget() == widget)
            return area;
    }
    return nullptr;
}

LazyLineStack::Placing LazyLineStack::placing(ViewExtent *extent) const
{
    if (QScrollArea *area = enclosingScrollArea()) {
        QWidget *content = area->widget();
        // A page not shown yet has not laid its scroll area out: it is taken to show a window's height.
        const int screen = area->isVisible() ? area->viewport()->height() : std::max(area->viewport()->height(), window()->height());
        const int top = -content->y() - topIn(content);
        *extent = ViewExtent{top, top + std::max(screen, 1)};
        return Placing::inView;
    }
    for (const QWidget *widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (const auto *outer = qobject_cast<const LazyLineStack *>(widget))
            return outer->placing(extent) == Placing::unbounded ? Placing::unbounded : Placing::waiting;
    }
    return linesBeforePlacing_ ? Placing::waiting : Placing::unbounded;
}

void LazyLineStack::followScrollArea(QScrollArea *area)
{
    if (followedArea_ == area)
        return;
    if (followedArea_)
        followedArea_->verticalScrollBar()->disconnect(this);
    followedArea_ = area;
    setKeepsViewAtEnd(false);
    if (!area)
        return;
    // A scroll brings new lines into view at once, before the page paints them.
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyLineStack::makeLinesInView);
    connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { pass_.schedule(); });
    // The columns nested in its lines scroll with it: one column is enough to keep the view at the end.
    if (!followedOuter_) {
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyLineStack::noteViewEnd);
        connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, this, &LazyLineStack::keepViewAtEnd);
    }
}

void LazyLineStack::noteViewEnd(int value)
{
    const QScrollBar *bar = followedArea_->verticalScrollBar();
    setKeepsViewAtEnd(value == bar->maximum() && bar->maximum() > bar->minimum());
}

void LazyLineStack::keepViewAtEnd()
{
    // Called before the scroll bar bounds its value by the new range: a view at the end stays at the end
    // as the range grows, where it would stay at the old end and leave the last lines below it.
    QScrollBar *bar = followedArea_->verticalScrollBar();
    if (keepsViewAtEnd_ && bar->value() != bar->maximum())
        bar->setValue(bar->maximum());
}

void LazyLineStack::setKeepsViewAtEnd(bool keep)
{
    if (keepsViewAtEnd_ == keep)
        return;
    keepsViewAtEnd_ = keep;
    if (keep)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool LazyLineStack::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
        setKeepsViewAtEnd(false);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void LazyLineStack::followOuterStack()
{
    LazyLineStack *outer = nullptr;
    for (QWidget *widget = parentWidget(); widget && !outer; widget = widget->parentWidget())
        outer = qobject_cast<LazyLineStack *>(widget);
    if (followedOuter_ == outer)
        return;
    if (followedOuter_)
        followedOuter_->disconnect(this);
    followedOuter_ = outer;
    // The line holding this column moves without this column being laid out again.
    if (outer)
        connect(outer, &LazyLineStack::linesPlaced, this, [this] { pass_.schedule(); });
}

int LazyLineStack::topIn(const QWidget *content) const
{
    int top = 0;
    for (const QWidget *widget = this; widget && widget != content; widget = widget->parentWidget()) {
        const auto *outer = qobject_cast<const LazyLineStack *>(widget->parentWidget());
        top += outer ? outer->plannedTop(widget) : widget->y();
    }
    return top;
}

int LazyLineStack::plannedTop(const QWidget *child) const
{
    // A line just made stands at the column's top until the column is laid out: a column nested in it
    // would make the lines of the wrong place.
    for (auto made = lines_.cbegin(); made != lines_.cend(); ++made) {
        if (made->data() == child) {
            const bool laidOut = layout_->geometry().isValid();
            updateTops(laidOut ? layout_->lineWidth() : width());
            return (laidOut ? layout_->geometry().y() : 0) + tops_.top(indexOf_.value(made.key()), spacing());
        }
    }
    return child->y();
}

void LazyLineStack::makeLinesInView()
{
    ViewExtent extent;
    const Placing where = placing(&extent);
    bool changed = false;
    if (where == Placing::unbounded) {
        for (qsizetype index = 0; lines_.size() < keys_.size() && index < keys_.size(); ++index) {
            if (!lines_.contains(keys_[index])) {
                makeLine(index);
                changed = true;
            }
        }
    } else if (where == Placing::waiting) {
        // Not placed yet: a top column makes its first lines, a nested one waits for its place.
        const qsizetype first = linesBeforePlacing_.value_or(0);
        for (qsizetype index = 0; index < std::min(first, keys_.size()); ++index) {
            if (!lines_.contains(keys_[index])) {
                makeLine(index);
                changed = true;
            }
        }
        pass_.schedule();
    } else {
        QScrollArea *area = enclosingScrollArea();
        followOuterStack();
        followScrollArea(area);
        // The lines below a closed line are not shown: none is made or dropped until they are.
        if (!isVisibleTo(area->widget()))
            return;
        if (const int topInPage = -extent.top - area->widget()->y(); lastTopInPage_ != topInPage) {
            lastTopInPage_ = topInPage;
            emit linesPlaced();
        }
        const int screen = extent.bottom - extent.top;
        const int makeMargin = int(std::ceil(screen * makeMarginScreens));
        const int dropMargin = int(std::ceil(screen * dropMarginScreens));
        updateTops(layout_->geometry().isValid() ? layout_->lineWidth() : width());
        const LineTops::Spacing spacing = this->spacing();
        // Both sets are taken from the places as they stand before any line is made or dropped.
        QList<DisplayableID> far;
        if (QApplication::mouseButtons() == Qt::NoButton) {
            for (auto made = lines_.cbegin(); made != lines_.cend(); ++made) {
                const qsizetype index = indexOf_.value(made.key());
                if ((tops_.top(index + 1, spacing) < extent.top - dropMargin || tops_.top(index, spacing) > extent.bottom + dropMargin)
                    && mayDrop(*made))
                    far.append(made.key());
            }
        }
        const auto [first, end] = tops_.placesReaching(extent.top - makeMargin, extent.bottom + makeMargin, spacing);
        for (qsizetype index = first; index < end; ++index) {
            if (!lines_.contains(keys_[index])) {
                makeLine(index);
                changed = true;
            }
        }
        for (const DisplayableID &key : std::as_const(far))
            dropLine(key);
        changed = changed || !far.isEmpty();
    }
    if (changed) {
        updateGeometry();
        emit linesChanged();
    }
}

void LazyLineStack::makeLine(qsizetype index)
{
    const DisplayableID &key = keys_[index];
    QWidget *line = make_ ? make_(key) : nullptr;
    // A key without a line keeps an empty place, remembered as made so it is not asked again.
    lines_.insert(key, line);
    madeHeightsStale_ = true;
    if (!line)
        return;
    layout_->addLine(line);
    // Tab from the page above comes to the column first, once it holds a line that takes the keyboard.
    if (focusPolicy() == Qt::NoFocus && LazyLineStackFocus::holdsStop(line))
        setFocusPolicy(Qt::TabFocus);
}

QWidget *LazyLineStack::lineForFocus(qsizetype index)
{
    const DisplayableID &key = keys_[index];
    if (!lines_.contains(key)) {
        makeLine(index);
        updateGeometry();
        emit linesChanged();
    }
    return lines_.value(key);
}

std::optional<qsizetype> LazyLineStack::indexOfLineHolding(const QWidget *widget) const
{
    while (widget && widget->parentWidget() != this)
        widget = widget->parentWidget();
    if (!widget)
        return std::nullopt;
    for (auto made = lines_.cbegin(); made != lines_.cend(); ++made) {
        if (made->data() == widget)
            return indexOf_.value(made.key());
    }
    return std::nullopt;
}

QWidget *LazyLineStack::edgeStop(bool forward)
{
    return keys_.isEmpty() ? nullptr : stopInLinesFrom(forward ? 0 : keys_.size() - 1, forward);
}

QWidget *LazyLineStack::stopInLinesFrom(qsizetype index, bool forward)
{
    for (; index >= 0 && index < keys_.size(); index += forward ? 1 : -1) {
        QWidget *line = lineForFocus(index);
        if (!line || isHiddenByChoice(line))
            continue;
        if (QWidget *stop = LazyLineStackFocus::stopIn(line, nullptr, forward))
            return stop;
    }
    return nullptr;
}

bool LazyLineStack::focusNextPrevChild(bool next)
{
    return moveFocusOn(QApplication::focusWidget(), next);
}

bool LazyLineStack::moveFocusOn(QWidget *from, bool next)
{
    const std::optional<qsizetype> index = from ? indexOfLineHolding(from) : std::nullopt;
    if (!index)
        return QWidget::focusNextPrevChild(next);
    QWidget *stop = LazyLineStackFocus::stopIn(lines_.value(keys_[*index]), from, next);
    if (!stop)
        stop = stopInLinesFrom(*index + (next ? 1 : -1), next);
    if (stop) {
        LazyLineStackFocus::focusStop(stop, next);
        return true;
    }
    return LazyLineStackFocus::moveOnPast(this, next);
}

void LazyLineStack::dropLine(const DisplayableID &key)
{
    const QPointer<QWidget> line = lines_.take(key);
    if (!line)
        return;
    // Its place keeps the height last measured, or goes back to the estimate.
    if (const auto index = indexOf_.constFind(key); index != indexOf_.cend())
        tops_.forget(*index);
    layout_->removeLine(line);
    // Later, not now: the line may be in the middle of handling the event that led here.
    line->hide();
    line->deleteLater();
}

bool LazyLineStack::isHiddenByChoice(const QWidget *widget)
{
    return widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

bool LazyLineStack::mayDrop(QWidget *line) const
{
    const QWidget *focus = QApplication::focusWidget();
    return line && !(focus && (focus == line || line->isAncestorOf(focus)));
}

void LazyLineStack::updateTops(int width) const
{
    forgetOutdatedEstimates();
    if (width != measuredWidth_) {
        measuredWidth_ = width;
        madeHeightsStale_ = true;
        forgetMeasuredHeights();
    }
    if (madeHeightsStale_) {
        madeHeightsStale_ = false;
        measureMadeLines(width);
    }
    tops_.update([this](qsizetype index) { return unmadeHeight(index); });
}

void LazyLineStack::measureMadeLines(int width) const
{
    // The mean is taken of the heights the lines stand with, so it changes with them: a line made,
    // dropped, grown or shrunk, or a new width.
    int total = 0;
    int shown = 0;
    for (auto made = lines_.cbegin(); made != lines_.cend(); ++made) {
        QWidget *line = made->data();
        const int height = madeLineHeight(line, width);
        tops_.setHeight(indexOf_.value(made.key()), height);
        if (line && !isHiddenByChoice(line)) {
            total += height;
            ++shown;
        }
    }
    meanHeight_ = shown ? total / shown : fallbackLineHeight;
}

void LazyLineStack::forgetMeasuredHeights() const
{
    // Heights measured at another width no longer hold: those places take their estimate again.
    for (std::size_t index = 0; index < measured_.size(); ++index) {
        if (measured_[index] >= 0) {
            measured_[index] = -1;
            tops_.forget(qsizetype(index));
        }
    }
}

LineTops::Spacing LazyLineStack::spacing() const
{
    return LineTops::Spacing{layout_->contentsMargins().top(), layout_->spacing(), tops_.usesMean() ? meanHeight_ : 0};
}

int LazyLineStack::madeLineHeight(QWidget *line, int width) const
{
    if (!line)
        return 0; // a key whose line was not made
    if (line->isHidden()) {
        if (isHiddenByChoice(line))
            return 0;
        // A line just made is shown after the event, or with its column: it counts as shown already (the
        // layout item of a hidden widget answers no size).
        return line->hasHeightForWidth() ? line->heightForWidth(width) : line->sizeHint().height();
    }
    QWidgetItem *item = layout_->itemOf(line);
    if (!item)
        return 0;
    return line->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

int LazyLineStack::unmadeHeight(qsizetype index) const
{
    if (measured_[index] >= 0)
        return measured_[index];
    if (estimate_)
        return std::max(0, estimate_(keys_[index]));
    // The mean follows the lines made, so it is not kept per place.
    return LineTops::meanHeight;
}

void LazyLineStack::forgetOutdatedEstimates() const
{
    if (!estimatesGeneration_)
        return;
    const quint64 generation = estimatesGeneration_();
    if (generation != estimatesMadeIn_) {
        estimatesMadeIn_ = generation;
        tops_.forgetAll();
        madeHeightsStale_ = true;
    }
}

bool LazyLineStack::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        pass_.schedule();
    return QWidget::event(event);
}

} // namespace qw

#include "moc_LazyLineStack.cpp"
