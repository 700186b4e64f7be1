#include "window/LazyLineStackFocus.h"

#include "window/LazyLineStack.h"
#include "window/SiblingScreenOrder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLayout>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>

#include <algorithm>
#include <utility>
#include <vector>

namespace qw {

namespace {

// Whether Tab stops at `widget` itself (one with a focus proxy hands the focus on: the proxy is the stop).
bool lazyFocusTakesTab(const QWidget *widget)
{
    return widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy();
}

// Whether `widget` is shown inside `line`, or will be once the line is: a part just made waits for the
// event loop to show it.
bool lazyFocusShownIn(const QWidget *widget, const QWidget *line)
{
    for (const QWidget *part = widget; part && part != line; part = part->parentWidget()) {
        if (LazyLineStack::isHiddenByChoice(part))
            return false;
    }
    return true;
}

// The index of each widget `layout` holds, in its order, its nested layouts read where they stand.
void lazyFocusLayoutIndices(const QLayout &layout, QHash<const QWidget *, int> &indices)
{
    for (int at = 0; at < layout.count(); ++at) {
        QLayoutItem *item = layout.itemAt(at);
        if (const QWidget *widget = item->widget())
            indices.insert(widget, int(indices.size()));
        else if (const QLayout *nested = item->layout())
            lazyFocusLayoutIndices(*nested, indices);
    }
}

// The parts `widget` holds, windows aside, in their order on screen (siblingScreenOrder), not the order
// they were made in.
std::vector<QWidget *> lazyFocusPartsOnScreen(const QWidget &widget)
{
    std::vector<QWidget *> parts;
    for (QObject *child : widget.children()) {
        if (child->isWidgetType() && !static_cast<QWidget *>(child)->isWindow())
            parts.push_back(static_cast<QWidget *>(child));
    }
    if (parts.size() < 2)
        return parts;
    QHash<const QWidget *, int> layoutIndices;
    if (const QLayout *layout = widget.layout())
        lazyFocusLayoutIndices(*layout, layoutIndices);
    std::vector<SiblingPlace> places;
    places.reserve(parts.size());
    for (const QWidget *part : parts) {
        const auto inLayout = layoutIndices.constFind(part);
        const QRect geometry = part->geometry();
        places.push_back({inLayout != layoutIndices.cend() ? std::optional(*inLayout) : std::nullopt, geometry.top(),
                          geometry.left()});
    }
    std::vector<QWidget *> ordered;
    ordered.reserve(parts.size());
    for (const std::size_t index : siblingScreenOrder(places))
        ordered.push_back(parts[index]);
    return ordered;
}

// A line's own places in their order on screen, each before the places inside it (a table in a text),
// then the scopes nested in it (not their places).
struct LazyLineParts
{
    std::vector<QWidget *> stops;
    std::vector<QWidget *> columns;
};

void lazyFocusCollectParts(const QWidget &widget, const QWidget *from, LazyLineParts &parts)
{
    for (QWidget *part : lazyFocusPartsOnScreen(widget)) {
        if (LazyLineStack::isHiddenByChoice(part))
            continue;
        if (dynamic_cast<KeyboardOrderScope *>(part)) {
            parts.columns.push_back(part);
            continue;
        }
        if (part == from || lazyFocusTakesTab(part))
            parts.stops.push_back(part);
        // The fields a grid opens over its cells are its own: Tab inside the grid moves between them.
        if (!qobject_cast<QAbstractItemView *>(part))
            lazyFocusCollectParts(*part, from, parts);
    }
}

LazyLineParts lazyFocusPartsOf(QWidget *line, const QWidget *from)
{
    LazyLineParts parts;
    if (line == from || lazyFocusTakesTab(line))
        parts.stops.push_back(line);
    lazyFocusCollectParts(*line, from, parts);
    return parts;
}

// The widget that keeps Tab for its own use where `focus` is: an editable text with the focus, where Tab
// types a tab, or a grid with the focus in it (in a cell's field), where Tab goes from cell to cell. Null
// when Tab moves the focus on from there, as from a button placed in a text.
QWidget *lazyFocusTabKeeper(QWidget *focus)
{
    if (auto *text = qobject_cast<QTextEdit *>(focus))
        return !text->tabChangesFocus() && (text->textInteractionFlags() & Qt::TextEditable) ? text : nullptr;
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        return !plain->tabChangesFocus() && (plain->textInteractionFlags() & Qt::TextEditable) ? plain : nullptr;
    for (QWidget *widget = focus; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        if (auto *grid = qobject_cast<QAbstractItemView *>(widget); grid && grid->tabKeyNavigation())
            return grid;
    }
    return nullptr;
}

KeyboardOrderScope *lazyFocusScopeOf(QWidget *widget)
{
    return dynamic_cast<KeyboardOrderScope *>(widget);
}

// The innermost scope around `widget`, itself aside.
QWidget *lazyFocusInnermostScope(const QWidget *widget)
{
    for (QWidget *around = widget->parentWidget(); around; around = around->parentWidget()) {
        if (lazyFocusScopeOf(around))
            return around;
    }
    return nullptr;
}

QWidget *lazyFocusOutermostScope(QWidget *widget)
{
    QWidget *outermost = nullptr;
    for (QWidget *around = widget; around; around = around->parentWidget()) {
        if (lazyFocusScopeOf(around))
            outermost = around;
    }
    return outermost;
}

QScrollArea *lazyFocusScrollAreaOf(const QWidget *widget)
{
    for (QWidget *around = widget->parentWidget(); around; around = around->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(around);
        if (area && area->widget() && area->widget()->isAncestorOf(widget))
            return area;
    }
    return nullptr;
}

// Scrolls `widget`, which just took the focus, into view. The lines made for it on the way wait for the
// event loop to be shown and laid out: they are, first, so that it stands where it will be seen.
void lazyFocusReveal(QWidget *widget)
{
    QScrollArea *area = lazyFocusScrollAreaOf(widget);
    if (!area || !area->isVisible())
        return;
    std::vector<QWidget *> waiting;
    for (QWidget *part = widget; part != area->widget(); part = part->parentWidget()) {
        if (part->isHidden() && !LazyLineStack::isHiddenByChoice(part))
            waiting.push_back(part);
    }
    std::for_each(waiting.rbegin(), waiting.rend(), [](QWidget *part) { part->show(); });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Room for a row or two around it.
    area->ensureWidgetVisible(widget, 0, std::max(area->viewport()->height() / 8, 1));
}

} // namespace

void LazyLineStackFocus::watchFocus()
{
    static QPointer<LazyLineStackFocus> watcher;
    if (watcher || !qApp)
        return;
    watcher = new LazyLineStackFocus(qApp);
    qApp->installEventFilter(watcher);
}

QWidget *LazyLineStackFocus::stopIn(QWidget *line, const QWidget *from, bool forward)
{
    const LazyLineParts parts = lazyFocusPartsOf(line, from);
    std::vector<QWidget *> entries(parts.stops);
    entries.insert(entries.end(), parts.columns.begin(), parts.columns.end());
    const qsizetype count = qsizetype(entries.size());
    qsizetype at = forward ? -1 : count;
    if (from) {
        // The innermost entry holding it: a stop comes before the stops inside it, and the columns last.
        const auto holdsFrom = [from](const QWidget *entry) { return entry == from || entry->isAncestorOf(from); };
        const auto found = std::find_if(entries.rbegin(), entries.rend(), holdsFrom);
        if (found == entries.rend())
            return nullptr;
        at = entries.rend() - found - 1;
    }
    for (at += forward ? 1 : -1; at >= 0 && at < count; at += forward ? 1 : -1) {
        QWidget *entry = entries[std::size_t(at)];
        if (KeyboardOrderScope *column = lazyFocusScopeOf(entry)) {
            if (QWidget *stop = column->edgeStop(forward))
                return stop;
        } else {
            return entry;
        }
    }
    return nullptr;
}

bool LazyLineStackFocus::holdsStop(QWidget *line)
{
    if (lazyFocusTakesTab(line))
        return true;
    for (QObject *child : line->children()) {
        auto *part = child->isWidgetType() ? static_cast<QWidget *>(child) : nullptr;
        if (part && !part->isWindow() && lazyFocusShownIn(part, line) && holdsStop(part))
            return true;
    }
    return false;
}

void LazyLineStackFocus::focusStop(QWidget *stop, bool forward)
{
    stop->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // A line that paints its parts hands the focus on to the part made for it.
    if (QWidget *focused = QApplication::focusWidget())
        lazyFocusReveal(focused);
}

bool LazyLineStackFocus::leave(QWidget *scope, bool forward)
{
    const auto step = [forward](QWidget *widget) { return forward ? widget->nextInFocusChain() : widget->previousInFocusChain(); };
    QWidget *window = scope->window();
    // The places inside a scope or a grid are its own; those in a text (a table) come after it.
    const bool passesOwnParts = lazyFocusScopeOf(scope) || qobject_cast<QAbstractItemView *>(scope);
    for (QWidget *widget = step(scope); widget != scope; widget = step(widget)) {
        if ((passesOwnParts && scope->isAncestorOf(widget)) || widget->isWindow() || !lazyFocusTakesTab(widget)
            || !widget->isVisibleTo(window))
            continue;
        focusStop(widget, forward);
        return true;
    }
    KeyboardOrderScope *column = lazyFocusScopeOf(scope);
    if (QWidget *stop = column ? column->edgeStop(forward) : nullptr) {
        focusStop(stop, forward);
        return true;
    }
    return false;
}

bool LazyLineStackFocus::leaveTabKeeper(QWidget *focus, bool forward)
{
    QWidget *keeper = lazyFocusTabKeeper(focus);
    if (!keeper)
        return false;
    if (QWidget *scope = lazyFocusInnermostScope(keeper))
        lazyFocusScopeOf(scope)->moveFocusOn(keeper, forward);
    else
        leave(keeper, forward);
    return true;
}

bool LazyLineStackFocus::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::FocusIn && type != QEvent::FocusOut && type != QEvent::KeyPress) || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (type == QEvent::KeyPress) {
        const auto *press = static_cast<QKeyEvent *>(event);
        const int key = press->key();
        if ((key != Qt::Key_Tab && key != Qt::Key_Backtab) || widget != QApplication::focusWidget())
            return false;
        // Ctrl+Tab and Ctrl+Shift+Tab leave a text or a grid that keeps Tab for itself.
        if (press->modifiers() & Qt::ControlModifier)
            return leaveTabKeeper(widget, key == Qt::Key_Tab && !(press->modifiers() & Qt::ShiftModifier));
        tabPressedIn_ = widget;
        return false;
    }
    if (type == QEvent::FocusOut) {
        lostFocus_ = widget;
        return false;
    }
    // Only the key itself moves the focus on from where it was pressed: a focus given with the reason of
    // Tab by a call stays where it was given.
    const QPointer<QWidget> pressedIn = std::exchange(tabPressedIn_, nullptr);
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if ((reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) || !pressedIn || pressedIn != lostFocus_)
        return false;
    QWidget *scope = lazyFocusOutermostScope(widget);
    // A move within a scope went where the scope sent it.
    if (!scope || pressedIn == scope || scope->isAncestorOf(pressedIn))
        return false;
    return enter(scope, widget, reason == Qt::TabFocusReason);
}

bool LazyLineStackFocus::enter(QWidget *scope, QWidget *reached, bool forward)
{
    // The window's focus chain holds the parts in the order they were made, and the scope itself before
    // them: Tab from above reaches the scope, Shift-Tab from below whichever part was made first.
    QWidget *stop = lazyFocusScopeOf(scope)->edgeStop(forward);
    if (stop == reached)
        return false;
    if (stop)
        focusStop(stop, forward);
    else
        leave(scope, forward);
    return true;
}

bool LazyLineStackFocus::moveOnPast(QWidget *scope, bool forward)
{
    if (QWidget *around = lazyFocusInnermostScope(scope))
        return lazyFocusScopeOf(around)->moveFocusOn(scope, forward);
    return leave(scope, forward);
}

} // namespace qw

#include "moc_LazyLineStackFocus.cpp"
