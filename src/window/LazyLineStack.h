#pragma once

#include "platform/text/DisplayableID.h"
#include "window/CoalescedCall.h"
#include "window/KeyboardOrderScope.h"
#include "window/LineTops.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

class QScrollArea;

namespace qw {

class LazyLineLayout;

// A column of lines, one per key (a model object's identifier), of which only the lines in or near the
// visible part of the enclosing scroll area are made. The others keep their place with a height: the
// height measured when their line last stood there, else the owner's estimate. So the column is as tall
// as if every line were made, and the scroll bar, a scroll to a line and a page that scrolls by keys
// behave as before. Lines made are kept by key across setLines() (with whatever state they hold); lines
// that scroll far away are dropped, except one holding the keyboard focus or touched while a mouse
// button is down (a drag, a click in progress).
//
// A column nested in the line of another (the chapters of an open section) finds the same scroll area
// and makes its own lines in view. Outside any scroll area (a printed page) every line is made, unless
// the column was given a first limit for the time before it is placed (in its scroll area, or in the line
// of another column), or stands in a column that was: it then makes that many lines until it knows where
// it is. A nested column is given the limit 0: its line is made before it is placed.
//
// Tab and Shift+Tab go through the lines in their order, made or not: a line not made yet is made when the
// focus comes to it (see LazyLineStackFocus).
class LazyLineStack : public QWidget, public KeyboardOrderScope
{
    Q_OBJECT

public:
    using MakeLine = std::function<QWidget *(const DisplayableID &)>;
    using EstimateHeight = std::function<int(const DisplayableID &)>;

    explicit LazyLineStack(QWidget *parent = nullptr, std::optional<int> linesBeforePlacing = std::nullopt);
    ~LazyLineStack() override;

    void setSpacing(int spacing);
    void setLeftMargin(int margin);

    // The keys in order. `make` makes the line of a key that has none when it comes into view (null: the
    // key keeps an empty place); `estimate` gives the height of a line not made yet (unset: the mean of
    // the lines made). Lines of keys no longer listed are deleted; measured heights are forgotten, since
    // whatever changed the keys may have changed what the lines below show.
    void setLines(const QList<DisplayableID> &keys, MakeLine make, EstimateHeight estimate = {});
    // setLines() for model objects (in order), keyed by their identifiers: `make` makes the line of an
    // object, `estimate` (unset: the mean of the lines made) gives the height of one not made yet.
    template<typename T, typename Make>
    void setObjectLines(const QList<T *> &objects, Make make, std::type_identity_t<std::function<int(T *)>> estimate = {})
    {
        QHash<DisplayableID, T *> byKey;
        QList<DisplayableID> keys;
        keys.reserve(objects.size());
        for (T *object : objects) {
            keys << object->id();
            byKey.insert(keys.constLast(), object);
        }
        EstimateHeight estimateByKey;
        if (estimate)
            estimateByKey = [byKey, estimate](const DisplayableID &key) { return estimate(byKey.value(key)); };
        setLines(keys, [byKey, make](const DisplayableID &key) -> QWidget * { return make(byKey.value(key)); },
                 std::move(estimateByKey));
    }

    // Estimates made when `generation` answered another value are made again (the heights they are
    // made of were measured anew).
    void setEstimatesGeneration(std::function<quint64()> generation) { estimatesGeneration_ = std::move(generation); }

    // The line made for `key`, if any.
    QWidget *line(const DisplayableID &key) const;
    template<typename Line>
    Line *line(const DisplayableID &key) const
    {
        return qobject_cast<Line *>(line(key));
    }
    // The lines made, in the order of their keys.
    QList<QWidget *> linesInOrder() const;
    qsizetype lineCount() const { return lines_.size(); }
    qsizetype keyCount() const { return keys_.size(); }
    const QList<DisplayableID> &keys() const { return keys_; }
    bool hasLine(const DisplayableID &key) const { return lines_.contains(key); }

    // Makes the lines in or near view and drops those far from it, now; runs by itself after a scroll, a
    // resize and a new layout of the column.
    void makeLinesInView();

    // The first place Tab reaches in the column (the last for Shift+Tab, `forward` false), making the
    // lines it passes on the way; null when no line takes the keyboard (see LazyLineStackFocus).
    QWidget *edgeStop(bool forward) override;

    // Moves the focus as Tab (`next`) or Shift+Tab would from `from`, a widget in one of the lines, which
    // need not have the focus itself (a table whose cell field has it).
    bool moveFocusOn(QWidget *from, bool next) override;

    // Whether `widget` was hidden (not only waiting, just made, for the event loop to show it).
    static bool isHiddenByChoice(const QWidget *widget);

signals:
    // After lines were made or dropped.
    void linesChanged();
    // After the lines made were placed anew, or the column itself moved in its page: a column nested in
    // one of them may stand elsewhere.
    void linesPlaced();

protected:
    bool event(QEvent *event) override;
    // A press or a key while the view is kept at its end (see keepViewAtEnd()).
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab and Shift+Tab from a line go on in the order of the lines on screen (see LazyLineStackFocus).
    bool focusNextPrevChild(bool next) override;

private:
    friend class LazyLineLayout;

    // The part of the column that is in view, in its coordinates, or none outside a scroll area.
    struct ViewExtent
    {
        int top = 0;
        int bottom = 0;
    };
    enum class Placing { unbounded, waiting, inView };
    Placing placing(ViewExtent *extent) const;
    QScrollArea *enclosingScrollArea() const;
    void followScrollArea(QScrollArea *area);
    // A view taken to the end of its range stays at the end while the lines made there, and what comes
    // with them, take their heights: they are often taller or shorter than their places were estimated,
    // so the range changes after the scroll that reached its end. The outermost column in the scroll area
    // keeps the view there until it is scrolled elsewhere or the user presses a mouse button or a key:
    // what changes the page's height then (a line opened at the end) leaves the view where it was.
    void noteViewEnd(int value);
    void keepViewAtEnd();
    void setKeepsViewAtEnd(bool keep);
    void followOuterStack();
    // The top of this column in `content` (the page of its scroll area), counting each line of a lazy
    // column at its place, where the column puts it also before it is laid out.
    int topIn(const QWidget *content) const;
    // Where the column puts `child` if it is one of its lines, else where it stands.
    int plannedTop(const QWidget *child) const;
    void makeLine(qsizetype index);
    // The line of the key at `index`, made now if it was not: for the keyboard, which goes to lines out of view.
    QWidget *lineForFocus(qsizetype index);
    // The made line that holds `widget`, by its index.
    std::optional<qsizetype> indexOfLineHolding(const QWidget *widget) const;
    // The first place Tab (or Shift+Tab) reaches in the lines from `index` on (or back).
    QWidget *stopInLinesFrom(qsizetype index, bool forward);
    void dropLine(const DisplayableID &key);
    bool mayDrop(QWidget *line) const;
    // Brings the kept tops up to date for lines `width` wide; their spacing is then `spacing()`.
    void updateTops(int width) const;
    LineTops::Spacing spacing() const;
    // The height of the place of a line made, and of a key without a line made.
    int madeLineHeight(QWidget *line, int width) const;
    int unmadeHeight(qsizetype index) const;
    // Reads the heights of the lines made, and their mean.
    void measureMadeLines(int width) const;
    void forgetMeasuredHeights() const;
    void forgetOutdatedEstimates() const;

    LazyLineLayout *layout_;
    std::optional<int> linesBeforePlacing_;
    QList<DisplayableID> keys_;
    QHash<DisplayableID, qsizetype> indexOf_;
    QHash<DisplayableID, QPointer<QWidget>> lines_;
    mutable std::vector<int> measured_; // -1: not measured since setLines or at this width
    // The mean height of the lines made and shown, read with their heights.
    mutable int meanHeight_ = 0;
    // The tops of all places, kept between layouts. The heights of the lines made are read again after
    // the layout learns that one of them may have changed, or when the width changes.
    mutable LineTops tops_;
    mutable bool madeHeightsStale_ = true;
    mutable int measuredWidth_ = -1;
    MakeLine make_;
    EstimateHeight estimate_;
    std::function<quint64()> estimatesGeneration_;
    mutable quint64 estimatesMadeIn_ = 0;
    QPointer<QScrollArea> followedArea_;
    QPointer<LazyLineStack> followedOuter_;
    bool keepsViewAtEnd_ = false;
    std::optional<int> lastTopInPage_;
    CoalescedCall pass_{this, [this] { makeLinesInView(); }};
};

} // namespace qw
