#pragma once

#include "model/Chapter.h"
#include "model/ItemProviderContext.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/StructurePasteboard.h"
#include "structure/DropPosition.h"
#include "window/Binding.h"

#include <QList>
#include <QMimeData>

namespace qw {

// Drag and drop of sections, chapters, pages and paragraphs onto the title line of an object of the same
// level. A drag carries the dragged object's URI under its class's type (StructurePasteboard); a drop on
// a title line moves the dragged object directly above or below the line's object, among that object's
// siblings, as one undo step ("Move Chapter", ...). The core here is free of widgets; StructureDropTarget
// wires it to a title-line widget.
//
//     ChapterViewDropDelegate delegate(chapter, titleHeight, dropPositionBinding);
//     delegate.dropUpdated(pointerY);          // sets above or below
//     delegate.performDrop(*event->mimeData()); // checks, decodes, and moves on the main queue
//
// Dropped data is outside input: only the URI of a live object of the same level in the store of the
// target's own document is taken (anything else is refused without change, with one line on standard
// output naming the reason, and an alert for an object of another document's window), and a paragraph is
// never dropped into its own subtree.

// Where the dropped object lands among `sortedSiblings` (the target's siblings, in order): the index on
// that list without the dropped object of the target (0 when the target is not listed), plus one unless
// the position is above. Counting without the dropped object means a tie of sort numbers between it and
// the target can never put it on the wrong side.
template<typename T>
qint64 dropLandingIndex(QList<T *> sortedSiblings, const T *dropped, const T *target, DropPosition position)
{
    sortedSiblings.removeAll(const_cast<T *>(dropped));
    const qint64 targetIndex = std::max<qint64>(sortedSiblings.indexOf(const_cast<T *>(target)), 0);
    return position == DropPosition::above ? targetIndex : targetIndex + 1;
}

// The moves. Each places `dropped` at the landing index among the target's siblings (giving it the
// target's parent), renumbers the new and, when it differs, the old sibling list from 1.0 and has both
// parents announce a change. Each opens no undo step of its own and returns whether it changed anything:
// nothing changes for the target itself, for an object already standing where it would land, for a
// target without a parent (section, chapter or page) or document, for a deleted object, and for a
// paragraph dropped onto its own line or into its own subtree.
bool moveDroppedSection(Section *dropped, Section *target, DropPosition position);
bool moveDroppedChapter(Chapter *dropped, Chapter *target, DropPosition position);
bool moveDroppedPage(Page *dropped, Page *target, DropPosition position);
bool moveDroppedParagraph(Paragraph *dropped, Paragraph *target, DropPosition position);

// What differs between the levels.
template<typename Level>
struct StructureDropLevel;
template<>
struct StructureDropLevel<Section>
{
    static constexpr auto failureMessage = "Dropped section object could not be generated. Reason: ";
    static constexpr auto actionName = "Move Section";
    static bool move(Section *dropped, Section *target, DropPosition position) { return moveDroppedSection(dropped, target, position); }
};
template<>
struct StructureDropLevel<Chapter>
{
    static constexpr auto failureMessage = "Dropped chapter object could not be generated. Reason: ";
    static constexpr auto actionName = "Move Chapter";
    static bool move(Chapter *dropped, Chapter *target, DropPosition position) { return moveDroppedChapter(dropped, target, position); }
};
template<>
struct StructureDropLevel<Page>
{
    static constexpr auto failureMessage = "Dropped page object could not be generated. Reason: ";
    static constexpr auto actionName = "Move Page";
    static bool move(Page *dropped, Page *target, DropPosition position) { return moveDroppedPage(dropped, target, position); }
};
template<>
struct StructureDropLevel<Paragraph>
{
    static constexpr auto failureMessage = "Dropped paragraph object could not be generated. Reason: ";
    static constexpr auto actionName = "Move Paragraph";
    static bool move(Paragraph *dropped, Paragraph *target, DropPosition position)
    {
        return moveDroppedParagraph(dropped, target, position);
    }
};

// Runs `move` as one undo step named `actionName` of the undo manager of the object's document; without
// one the move simply runs. A move that changed nothing leaves no step.
void runStructureMoveUndoStep(const ModelObject &object, const QString &actionName, const std::function<bool()> &move);
// Writes "<failure message><reason>" as one line to standard output. When `data` names an object of
// another document, an alert tells the user too that structure moves only within its document.
void reportStructureDropFailure(const char *failureMessage, const QString &reason, const QByteArray &data,
                                const ModelObject &target);
// Runs `work` on the main queue, dropped when the object's document has gone by then.
void postStructureDropWork(const ModelObject &target, std::function<void()> work);

// The drop delegate of one title line: its object (the target), the measured height of the line, and
// the line's own drop position, which the delegate sets while a drag hovers and clears after a drop.
// The binding may be called after the line has gone (from the queued move): bind it weakly.
template<typename Level>
class StructureDropDelegate
{
public:
    StructureDropDelegate(Level *target, double titleViewHeight, Binding<DropPosition> dropPosition)
        : target_(target), titleViewHeight_(titleViewHeight), dropPosition_(std::move(dropPosition))
    {
    }

    Level *target() const { return target_; }
    static QString typeIdentifier() { return Level::typeIdentifier(); }

    // Whether the data carries an object of this level and the target's document may change (a read-only
    // document's outline takes no drop).
    bool validateDrop(const QMimeData &data) const
    {
        return StructurePasteboard::canRead<Level>(data) && target_->isEditable();
    }
    // The pointer entered or moved to `y` from the top of the line.
    void dropEntered(double y) const { dropPosition_.set(dropPositionAt(y, titleViewHeight_)); }
    void dropUpdated(double y) const { dropEntered(y); }
    void dropExited() const { dropPosition_.set(DropPosition::none); }

    // False (and nothing else) when validateDrop refuses the data. Otherwise true: the
    // object is read now, in the target's document, and moved on the main queue at the position held
    // now, after which the position is cleared. Data naming no live object of this level in that
    // document is reported on standard output and moves nothing; empty data does nothing at all.
    bool performDrop(const QMimeData &data) const
    {
        if (!validateDrop(data))
            return false;
        const DropPosition position = dropPosition_.get();
        const QByteArray bytes = data.data(typeIdentifier());
        if (bytes.isEmpty())
            return true;
        Result<Level *> dropped = readDropped(bytes);
        if (!dropped) {
            reportStructureDropFailure(StructureDropLevel<Level>::failureMessage, dropped.error().localizedDescription,
                                       bytes, *target_);
        }
        Level *object = dropped ? *dropped : nullptr;
        Level *target = target_;
        Binding<DropPosition> dropPosition = dropPosition_;
        postStructureDropWork(*target_, [object, target, position, dropPosition] {
            if (object) {
                runStructureMoveUndoStep(*target, QString::fromLatin1(StructureDropLevel<Level>::actionName),
                                         [&] { return StructureDropLevel<Level>::move(object, target, position); });
            }
            dropPosition.set(DropPosition::none);
        });
        return true;
    }

private:
    Result<Level *> readDropped(const QByteArray &bytes) const;

    Level *target_;
    double titleViewHeight_;
    Binding<DropPosition> dropPosition_;
};

using SectionViewDropDelegate = StructureDropDelegate<Section>;
using ChapterViewDropDelegate = StructureDropDelegate<Chapter>;
using PageViewDropDelegate = StructureDropDelegate<Page>;
using ParagraphViewDropDelegate = StructureDropDelegate<Paragraph>;

template<typename Level>
Result<Level *> StructureDropDelegate<Level>::readDropped(const QByteArray &bytes) const
{
    // Resolved only in the store of the target's own document: a drag from another document's window
    // names an object this store does not hold, and is refused.
    ItemProviderContext receiving(target_->owningDocument());
    return StructurePasteboard::objectWithItemProviderData<Level>(bytes, Level::typeIdentifier());
}

} // namespace qw
