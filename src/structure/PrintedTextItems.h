#pragma once

#include "structure/PrintedItemHost.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace qw {

class ModelObject;
class ParagraphTextDocument;

// The items of one printed text (a paragraph's or a side note's), placed over the text as the window's
// editor places them (ParagraphItemPlacement): each gets its view from ParagraphItemViewFactory, in print
// mode, through a host that needs no text controller, and its first frame where the editor gives it one.
// An item whose placeholder the stored text lacks gets one in the printed document only, at its
// characterIndex; nothing is written to the item or the stored text. Placing lays the text out around
// the items and moves them under their placeholders' lines, again and again until nothing moves.
class PrintedTextItems
{
public:
    struct Setup
    {
        ModelObject *holder = nullptr;
        ParagraphTextDocument *document = nullptr;
        PrintedItemHost::Column column;
        // The family of the paragraph font, which a new placeholder takes.
        QString paragraphFontFamily;
        // The item views' parent.
        QWidget *viewParent = nullptr;
        // Runs when a view proposed a new frame after the items were placed.
        std::function<void()> framesChanged;
    };

    // Whether the holder's text holds items.
    static bool holdsItems(ModelObject *holder);

    explicit PrintedTextItems(Setup setup);
    ~PrintedTextItems();
    PrintedTextItems(const PrintedTextItems &) = delete;
    PrintedTextItems &operator=(const PrintedTextItems &) = delete;

    // Lays the text out around the items and places them until they stay where they are.
    void place();
    // The room in the line of an item that stands inside it (a file reference); none for the others.
    std::optional<QSizeF> inlineRoom(const QUuid &itemId) const;
    // The items' frames in the text's coordinates, which the text's height takes in.
    QList<QRectF> frames() const;
    // The item views, by kind (figures, tables, movies, PDF objects, file references).
    QList<QWidget *> views() const;
    // Where the text's top left stands in the views' parent.
    void setViewOrigin(const QPoint &origin);

private:
    void addHost(ParagraphItem &item);
    QRectF initialFrame(PrintedItemHost &host);
    PrintedItemHost *hostFor(const QUuid &itemId) const;
    bool containsPlaceholder(const QUuid &itemId) const;
    // Puts the item's placeholder into the printed document at the index (clamped at 0; none past the
    // end) and answers its line (null when none was put in).
    QRectF insertPlaceholder(const ParagraphItem &item, qint64 index);
    void applyExclusions();
    // Each pass answers whether an item moved.
    bool alignToAnchorLines();
    bool moveRightAlignedItems();
    void frameProposed();

    Setup setup_;
    std::vector<std::unique_ptr<PrintedItemHost>> hosts_;
    bool placed_ = false;
};

} // namespace qw
