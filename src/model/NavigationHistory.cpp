/*
 * Moves identifiers between two bounded stacks as the reader steps, while the caller holds the
 * displayed one. The flag for a deleted displayed object decides whether a move records it or
 * merges the entries on both sides. After deletions both stacks are rebuilt from one merged
 * timeline.
 */
#include "model/NavigationHistory.h"

namespace qw {

void NavigationHistory::leave(const DisplayableID &current, const DisplayableID &next)
{
    if (currentIsGone_)
        mergeAcrossGap(next);
    else
        back_.push(current);
    currentIsGone_ = false;
}

std::optional<DisplayableID> NavigationHistory::goBack(const DisplayableID &current)
{
    // Popping first means that an empty back list leaves the forward list and the flag untouched.
    const std::optional<DisplayableID> target = back_.pop();
    if (!target)
        return std::nullopt;
    if (!currentIsGone_) {
        // A target equal to a gone current leaves that object displayed, so the flag stays set.
        forward_.push(current);
    } else if (*target != current) {
        mergeAcrossGap(*target);
        currentIsGone_ = false;
    }
    return target;
}

std::optional<DisplayableID> NavigationHistory::goForward(const DisplayableID &current)
{
    const std::optional<DisplayableID> target = forward_.pop();
    if (!target || *target == current)
        return target;
    leave(current, *target);
    return target;
}

void NavigationHistory::mergeAcrossGap(const DisplayableID &current)
{
    // With back A, B, a gone X displayed and forward B, going back pops B and then removes the
    // forward B too.
    if (!back_.isEmpty() && back_.objects().constLast() == current)
        back_.pop();
    if (!forward_.isEmpty() && forward_.objects().constLast() == current)
        forward_.pop();
}

void NavigationHistory::dropEntries(const IsGone &isGone, const DisplayableID &current)
{
    struct TimelineEntry
    {
        DisplayableID id;
        bool isCurrent = false;
    };
    QList<TimelineEntry> timeline;
    timeline.reserve(back_.size() + 1 + forward_.size());
    for (const DisplayableID &id : back_.objects())
        timeline.append({id});
    timeline.append({current, true});
    // The next forward entry is stored last, so reading backwards puts it right after the current
    // one.
    for (auto id = forward_.objects().crbegin(); id != forward_.objects().crend(); ++id)
        timeline.append({*id});

    QList<TimelineEntry> kept;
    kept.reserve(timeline.size());
    for (const TimelineEntry &entry : std::as_const(timeline)) {
        if (!entry.isCurrent && isGone(entry.id))
            continue;
        // Equal neighbours are one stop; the displayed one is the one that stays.
        if (!kept.isEmpty() && kept.constLast().id == entry.id) {
            if (entry.isCurrent)
                kept.last().isCurrent = true;
            continue;
        }
        kept.append(entry);
    }

    ObjectStack<DisplayableID> back{limit};
    ObjectStack<DisplayableID> forward{limit};
    qsizetype index = 0;
    // This ends because the current entry is never skipped, and a merge passes its mark on.
    for (; !kept.at(index).isCurrent; ++index)
        back.push(kept.at(index).id);
    for (qsizetype later = kept.size() - 1; later > index; --later)
        forward.push(kept.at(later).id);
    back_ = std::move(back);
    forward_ = std::move(forward);
    currentIsGone_ = isGone(current);
}

} // namespace qw
