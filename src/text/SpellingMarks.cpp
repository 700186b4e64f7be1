#include "text/SpellingMarks.h"

#include "platform/SpellChecker.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextAttributes.h"
#include "text/TextScaling.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <limits>
#include <optional>

namespace qw {

namespace {

// The marks of every text shown now, in every window.
std::vector<SpellingMarks *> &liveMarks()
{
    static std::vector<SpellingMarks *> marks;
    return marks;
}

} // namespace

SpellingMarks::SpellingMarks(QTextDocument *document, SpellChecker &checker, QObject *parent)
    : QObject(parent), document_(document), checker_(checker), nextCheckStep_(this, [this] { checkNextStep(); })
{
    connect(document, &QTextDocument::contentsChange, this, &SpellingMarks::textChanged);
    // What is drawn first is checked as it is drawn; the rest when the event loop turns.
    if (const int textEnd = document->characterCount() - 1; textEnd > 0)
        unchecked_.push_back({0, textEnd});
    nextCheckStep_.schedule();
    liveMarks().push_back(this);
}

SpellingMarks::~SpellingMarks()
{
    std::erase(liveMarks(), this);
}

void SpellingMarks::recheckMarkedWordsEverywhere()
{
    for (SpellingMarks *textMarks : liveMarks())
        textMarks->dropMarksOfCorrectWords();
}

void SpellingMarks::dropMarksOfCorrectWords()
{
    if (!document_)
        return;
    int from = std::numeric_limits<int>::max();
    int to = -1;
    marks_.erase(std::remove_if(marks_.begin(), marks_.end(),
                                [&](const QTextCursor &mark) {
                                    if (!checker_.isCorrect(mark.selectedText()))
                                        return false;
                                    from = std::min(from, mark.selectionStart());
                                    to = std::max(to, mark.selectionEnd());
                                    return true;
                                }),
                 marks_.end());
    if (to >= 0)
        emit marksChanged(from, to);
}

QColor SpellingMarks::markColor()
{
    return QColor(Qt::red);
}

std::vector<TextRange> SpellingMarks::marksMeeting(int from, int to) const
{
    // The marks never overlap and stand in text order, so their ends are in order too.
    auto mark = std::partition_point(marks_.begin(), marks_.end(),
                                     [from](const QTextCursor &each) { return each.selectionEnd() <= from; });
    std::vector<TextRange> meeting;
    for (; mark != marks_.end() && mark->selectionStart() < to; ++mark) {
        if (mark->hasSelection())
            meeting.push_back({mark->selectionStart(), mark->selectionEnd() - mark->selectionStart()});
    }
    return meeting;
}

QTextCursor SpellingMarks::markAt(int position)
{
    checkNow(position, position + 1);
    for (const QTextCursor &mark : marks_) {
        if (mark.selectionStart() <= position && position <= mark.selectionEnd())
            return mark;
    }
    return {};
}

void SpellingMarks::recheckAll()
{
    if (!document_)
        return;
    unchecked_.clear();
    recheck(0, document_->characterCount() - 1);
}

void SpellingMarks::checkNow(int from, int to)
{
    checkUnchecked(from, to, false);
}

void SpellingMarks::checkUnchecked(int from, int to, bool announce)
{
    if (!document_)
        return;
    while (true) {
        const auto stretch = std::find_if(unchecked_.begin(), unchecked_.end(),
                                          [from, to](const std::pair<int, int> &each) {
                                              return each.first < to && each.second > from;
                                          });
        if (stretch == unchecked_.end())
            return;
        const int start = std::max(from, stretch->first);
        const int end = std::min(to, stretch->second);
        // What is left of the stretch on either side of the part checked now stays unchecked.
        const std::pair<int, int> before{stretch->first, start};
        const std::pair<int, int> after{end, stretch->second};
        const auto next = unchecked_.erase(stretch);
        std::vector<std::pair<int, int>> rest;
        if (before.second > before.first)
            rest.push_back(before);
        if (after.second > after.first)
            rest.push_back(after);
        unchecked_.insert(next, rest.begin(), rest.end());
        recheck(start, end, announce);
    }
}

void SpellingMarks::checkNextStep()
{
    if (unchecked_.empty())
        return;
    const int from = unchecked_.front().first;
    checkUnchecked(from, from + checkStepLength, true);
    if (!unchecked_.empty())
        nextCheckStep_.schedule();
}

void SpellingMarks::moveUnchecked(int position, int charsRemoved, int charsAdded)
{
    // Positions in the removed text close up at the edit; those after it move by what the edit added.
    const auto moved = [position, charsRemoved, charsAdded](int at) {
        if (at <= position)
            return at;
        return at >= position + charsRemoved ? at + charsAdded - charsRemoved : position;
    };
    std::vector<std::pair<int, int>> kept;
    for (const auto &[first, second] : unchecked_) {
        const std::pair<int, int> stretch{moved(first), moved(second)};
        if (stretch.second > stretch.first)
            kept.push_back(stretch);
    }
    unchecked_ = std::move(kept);
}

void SpellingMarks::textChanged(int position, int charsRemoved, int charsAdded)
{
    moveUnchecked(position, charsRemoved, charsAdded);
    const int shift = charsAdded - charsRemoved;
    const bool posted = editedFrom_ >= 0;
    if (posted) {
        // The stretch noted before moves with this edit, then takes it in.
        if (editedFrom_ > position)
            editedFrom_ = std::max(position, editedFrom_ + shift);
        if (editedTo_ > position)
            editedTo_ = std::max(position, editedTo_ + shift);
        editedFrom_ = std::min(editedFrom_, position);
        editedTo_ = std::max(editedTo_, position + charsAdded);
        return;
    }
    editedFrom_ = position;
    editedTo_ = position + charsAdded;
    QMetaObject::invokeMethod(this, &SpellingMarks::recheckEdited, Qt::QueuedConnection);
}

void SpellingMarks::recheckEdited()
{
    if (editedFrom_ < 0)
        return;
    const int from = editedFrom_;
    const int to = editedTo_;
    editedFrom_ = editedTo_ = -1;
    recheck(from, to);
}

namespace {

// Where the marks stand, to tell whether a check changed them.
QList<std::pair<int, int>> markedStretches(const QList<QTextCursor> &marks)
{
    QList<std::pair<int, int>> stretches;
    stretches.reserve(marks.size());
    for (const QTextCursor &mark : marks)
        stretches.append({mark.selectionStart(), mark.selectionEnd()});
    return stretches;
}

// The stretch of text over which two lists of marked stretches differ, as [first, second); none when they
// are equal. The lists share their unchanged head and tail.
std::optional<std::pair<int, int>> differingStretch(const QList<std::pair<int, int>> &before,
                                                    const QList<std::pair<int, int>> &after)
{
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    qsizetype beforeEnd = before.size();
    qsizetype afterEnd = after.size();
    while (beforeEnd > head && afterEnd > head && before[beforeEnd - 1] == after[afterEnd - 1]) {
        --beforeEnd;
        --afterEnd;
    }
    if (beforeEnd == head && afterEnd == head)
        return std::nullopt;
    std::pair<int, int> stretch{std::numeric_limits<int>::max(), -1};
    const auto takeIn = [&stretch](const QList<std::pair<int, int>> &marks, qsizetype from, qsizetype to) {
        for (qsizetype index = from; index < to; ++index) {
            stretch.first = std::min(stretch.first, marks[index].first);
            stretch.second = std::max(stretch.second, marks[index].second);
        }
    };
    takeIn(before, head, beforeEnd);
    takeIn(after, head, afterEnd);
    return stretch;
}

} // namespace

void SpellingMarks::recheck(int from, int to, bool announce)
{
    if (!document_)
        return;
    const QList<std::pair<int, int>> before = markedStretches(marks_);
    const int textEnd = document_->characterCount() - 1;
    from = std::clamp(from, 0, textEnd);
    to = std::clamp(to, from, textEnd);

    // Marks of words the edit touched (emptied or now spanning the edit) are checked anew.
    auto touched = [from, to](const QTextCursor &mark) {
        return !mark.hasSelection() || (mark.selectionStart() <= to && mark.selectionEnd() >= from);
    };
    marks_.erase(std::remove_if(marks_.begin(), marks_.end(), touched), marks_.end());

    QList<QTextCursor> found;
    QHash<int, bool> linkFormats;
    for (QTextBlock block = document_->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const QString text = block.text();
        const int blockStart = block.position();
        for (const MisspelledWord &word : checker_.misspelledWords(text, from - blockStart, to - blockStart)) {
            const int start = blockStart + word.start;
            if (isInLink(block, start, word.length, linkFormats))
                continue;
            // Marks of the same words found on both sides of the edit were dropped above.
            QTextCursor mark(document_);
            mark.setPosition(start);
            mark.setPosition(start + word.length, QTextCursor::KeepAnchor);
            found.append(mark);
        }
    }
    // Words widened past [from, to) may still be marked from before: only marks between the first and the
    // last word found can be, and the marks stand in text order.
    if (!found.isEmpty()) {
        const int foundFrom = found.front().selectionStart();
        const int foundTo = found.back().selectionEnd();
        const auto first = std::partition_point(marks_.begin(), marks_.end(), [foundFrom](const QTextCursor &old) {
            return old.selectionEnd() <= foundFrom;
        });
        const auto last = std::partition_point(first, marks_.end(), [foundTo](const QTextCursor &old) {
            return old.selectionStart() < foundTo;
        });
        const auto overlapsFound = [&found](const QTextCursor &old) {
            return std::any_of(found.begin(), found.end(), [&old](const QTextCursor &mark) {
                return old.selectionStart() < mark.selectionEnd() && old.selectionEnd() > mark.selectionStart();
            });
        };
        marks_.erase(std::remove_if(first, last, overlapsFound), last);
    }
    const auto byStart = [](const QTextCursor &a, const QTextCursor &b) { return a.selectionStart() < b.selectionStart(); };
    const qsizetype kept = marks_.size();
    marks_.append(found);
    std::inplace_merge(marks_.begin(), marks_.begin() + kept, marks_.end(), byStart);
    // Only a change of the marks is worth a repaint, and only where they changed.
    if (!announce)
        return;
    if (const std::optional<std::pair<int, int>> changed = differingStretch(before, markedStretches(marks_)))
        emit marksChanged(changed->first, changed->second);
}

bool SpellingMarks::isInLink(const QTextBlock &block, int start, int length, QHash<int, bool> &linkFormats) const
{
    // A word lies in one or a few runs of one format each; a format is read once per check.
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const QTextFragment piece = fragment.fragment();
        if (piece.position() + piece.length() <= start || piece.position() >= start + length)
            continue;
        const int format = piece.charFormatIndex();
        auto known = linkFormats.find(format);
        if (known == linkFormats.end()) {
            const TextAttributes attributes = AttributedString::attributesOf(piece.charFormat());
            known = linkFormats.insert(format, attributes.contains(QLatin1String(TextAttributeKey::link))
                                                   || attributes.contains(QLatin1String(PlaceholderKey::link))
                                                   || attributes.contains(QLatin1String(PlaceholderKey::linkTarget)));
        }
        if (*known)
            return true;
    }
    return false;
}

} // namespace qw

#include "moc_SpellingMarks.cpp"
