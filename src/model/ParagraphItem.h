#pragma once

#include "model/ModelObject.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace qw {

class Note;
class Paragraph;

// The five kinds of paragraph item, in the order of their list pages.
enum class ParagraphItemKind {
    table,
    figure,
    movie,
    pdfObject,
    fileReference,
};

// What the text of a paragraph or note embeds at a character position: a figure, data table, movie, PDF
// object or file reference. Every item has a frame (origin (50, 50) and size 200 by 150 while none is
// stored), a text flow and alignment, the index of its placeholder character, an identity, a caption and
// exactly one owner: a paragraph or a note.
//
// Figures, movies and PDF objects also own a file in the document's resources (resourceFileKey). Deleting
// such an item puts its file aside into "DeletedResources" as part of the same undo step, so undo brings
// object and file back together (see ItemResourceFile).
class ParagraphItem : public ModelObject
{
public:
    static constexpr QPointF defaultOrigin{50.0, 50.0};
    static constexpr QSizeF defaultSize{200.0, 150.0};

    virtual ParagraphItemKind kind() const = 0;

    static QString entityName(ParagraphItemKind kind);
    // The to-many relationship of a paragraph or note that holds items of the kind ("tables", "figures", ...).
    static QString itemSetName(ParagraphItemKind kind);
    // The kind as the menus and undo steps name it: "Table", "Figure", "Movie", "PDF", "File Reference".
    static QString kindTitle(ParagraphItemKind kind);
    static QList<ParagraphItemKind> allKinds();

    QUuid id() const { return identifier(); }

    // The stored frame; absent until an origin, size or frame is written.
    std::optional<QRectF> frameValue() const;
    void setFrameValue(const std::optional<QRectF> &frame);
    // The stored frame's halves, or the defaults. Writing one keeps the other (or its default); values are
    // stored unchecked.
    QPointF origin() const;
    void setOrigin(const QPointF &origin);
    QSizeF size() const;
    void setSize(const QSizeF &size);
    // The stored frame's width, or the default 200.
    double frameWidth() const;

    // Text flows around the item (true) or the item takes whole lines. Unset reads false. Writing
    // announces the change even when the value stays.
    virtual bool textFlow() const;
    virtual void setTextFlow(bool textFlow);
    virtual bool leftAligned() const;
    virtual void setLeftAligned(bool leftAligned);
    virtual bool showLegend() const;
    virtual void setShowLegend(bool showLegend);

    qint64 characterIndex() const;
    void setCharacterIndex(qint64 index);
    // Empty when unset.
    QString legend() const;
    void setLegend(const QString &legend);

    Paragraph *paragraph() const;
    Note *note() const;
    // An item has one owner: setting a paragraph clears the note and the other way round.
    void setParagraph(Paragraph *paragraph);
    void setNote(Note *note);
    // The paragraph, else the note; null without either.
    ModelObject *owner() const;
    // The paragraph, else the paragraph that carries the note.
    Paragraph *owningParagraph() const;

    // The attribute naming the item's file in "Resources"; empty for kinds without a file.
    virtual QString resourceFileKey() const { return {}; }

protected:
    ParagraphItem();

    // Figures, movies, PDF objects and tables take their text flow from the document's setting when an open
    // document holds them (false when it has no settings row); elsewhere it stays unset.
    void didInsert() override;
    // A user's deletion (not one replayed by undo or redo) puts the item's file aside, with the undo that
    // brings it back registered in the deletion's own step.
    void prepareForDeletion(bool byUndoOrRedo) override;
    // An item given to a text or taken from it, deleted or brought back: the document's feed announces
    // items of its kind changed.
    void didStoreChange(const QString &key) override;
    void didStoreLifeChange(ObjectContext *context) override;

    // Called after the item's file name was written (stored, discarded or restored).
    virtual void resourceFileDidChange() {}

private:
    friend class ItemResourceFile;
};

} // namespace qw
