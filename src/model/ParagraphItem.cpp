/*
 * Reads and writes an embedded item's attributes by key in the stored object; the class adds no
 * data members of its own. Origin and size are halves of one stored frame, so each of their
 * setters reads the frame back before writing it whole. The two owner setters write the new owner
 * first and then clear the other kind, and didStoreChange() looks at both owners after such a
 * write to decide whether to announce it. The insertion and deletion hooks fill in the text flow
 * and put the item's file aside.
 */
#include "model/ParagraphItem.h"

#include "model/DocumentChanges.h"
#include "model/DocumentModel.h"
#include "model/DocumentProperties.h"
#include "model/ItemResourceFile.h"
#include "model/Note.h"
#include "model/Paragraph.h"
#include "platform/text/GeometryValueTransformer.h"

namespace qw {

namespace {
const QString frameKey = QStringLiteral("frameValue");
const QString textFlowKey = QStringLiteral("textFlow");
// Used for two relationships: the item's own paragraph and, in owningParagraph(), the paragraph of
// the item's note.
const QString paragraphKey = QStringLiteral("paragraph");
const QString noteKey = QStringLiteral("note");
} // namespace

ParagraphItem::ParagraphItem() : ModelObject(QStringLiteral("id")) {}

// The switches here and in the next two methods have no default, so a value outside the enum falls
// through to the empty string. A new kind needs a case in all three and an entry in allKinds().
QString ParagraphItem::entityName(ParagraphItemKind kind)
{
    switch (kind) {
    case ParagraphItemKind::table: return EntityName::dataTable;
    case ParagraphItemKind::figure: return EntityName::figure;
    case ParagraphItemKind::movie: return EntityName::movie;
    case ParagraphItemKind::pdfObject: return EntityName::pdfObject;
    case ParagraphItemKind::fileReference: return EntityName::fileReference;
    }
    return {};
}

QString ParagraphItem::itemSetName(ParagraphItemKind kind)
{
    switch (kind) {
    case ParagraphItemKind::table: return QStringLiteral("tables");
    case ParagraphItemKind::figure: return QStringLiteral("figures");
    case ParagraphItemKind::movie: return QStringLiteral("movies");
    case ParagraphItemKind::pdfObject: return QStringLiteral("pdfObjects");
    case ParagraphItemKind::fileReference: return QStringLiteral("fileReferences");
    }
    return {};
}

QString ParagraphItem::kindTitle(ParagraphItemKind kind)
{
    switch (kind) {
    case ParagraphItemKind::table: return QStringLiteral("Table");
    case ParagraphItemKind::figure: return QStringLiteral("Figure");
    case ParagraphItemKind::movie: return QStringLiteral("Movie");
    case ParagraphItemKind::pdfObject: return QStringLiteral("PDF");
    case ParagraphItemKind::fileReference: return QStringLiteral("File Reference");
    }
    return {};
}

QList<ParagraphItemKind> ParagraphItem::allKinds()
{
    return {ParagraphItemKind::table, ParagraphItemKind::figure, ParagraphItemKind::movie,
            ParagraphItemKind::pdfObject, ParagraphItemKind::fileReference};
}

std::optional<QRectF> ParagraphItem::frameValue() const
{
    // An attribute that was never written converts to an empty byte array, which counts as no
    // frame.
    const QByteArray stored = value(frameKey).toByteArray();
    if (stored.isEmpty())
        return std::nullopt;
    // Stored bytes are untrusted: anything but a rectangle reads as no frame.
    const std::optional<GeometryValue> geometry = GeometryValueTransformer::decode(stored);
    if (!geometry || !geometry->isRect())
        return std::nullopt;
    return geometry->rect();
}

void ParagraphItem::setFrameValue(const std::optional<QRectF> &frame)
{
    std::optional<QByteArray> encoded;
    if (frame)
        encoded = GeometryValueTransformer::encode(GeometryValue(*frame));
    // Without a frame an invalid QVariant is written, which clears the stored one; origin() and
    // size() then give their defaults again.
    setValue(frameKey, encoded ? QVariant(*encoded) : QVariant());
}

QPointF ParagraphItem::origin() const
{
    const std::optional<QRectF> frame = frameValue();
    return frame ? frame->topLeft() : defaultOrigin;
}

void ParagraphItem::setOrigin(const QPointF &origin)
{
    const std::optional<QRectF> frame = frameValue();
    // The whole rectangle is written, so the default size becomes stored data on the first move.
    // With no frame stored, setOrigin((10, 20)) stores origin (10, 20) with size 200 by 150.
    setFrameValue(QRectF(origin, frame ? frame->size() : defaultSize));
}

QSizeF ParagraphItem::size() const
{
    const std::optional<QRectF> frame = frameValue();
    return frame ? frame->size() : defaultSize;
}

void ParagraphItem::setSize(const QSizeF &size)
{
    const std::optional<QRectF> frame = frameValue();
    // The counterpart of setOrigin(): with no frame stored, a size of 300 by 100 is stored at
    // origin (50, 50).
    setFrameValue(QRectF(frame ? frame->topLeft() : defaultOrigin, size));
}

double ParagraphItem::frameWidth() const
{
    return size().width();
}

bool ParagraphItem::textFlow() const
{
    return flag(textFlowKey);
}

void ParagraphItem::setTextFlow(bool textFlow)
{
    // The primitive write relies on the two calls around it to tell observers, so the three belong
    // together and in this order.
    willChangeValue(textFlowKey);
    setPrimitiveValue(textFlowKey, textFlow);
    didChangeValue(textFlowKey);
}

bool ParagraphItem::leftAligned() const
{
    return flag(QStringLiteral("leftAligned"));
}

void ParagraphItem::setLeftAligned(bool leftAligned)
{
    setValue(QStringLiteral("leftAligned"), leftAligned);
}

bool ParagraphItem::showLegend() const
{
    return flag(QStringLiteral("showLegend"));
}

void ParagraphItem::setShowLegend(bool showLegend)
{
    setValue(QStringLiteral("showLegend"), showLegend);
}

qint64 ParagraphItem::characterIndex() const
{
    // An unset index converts to 0 and so cannot be told from an item at the first character.
    return value(QStringLiteral("characterIndex")).toLongLong();
}

void ParagraphItem::setCharacterIndex(qint64 index)
{
    setValue(QStringLiteral("characterIndex"), index);
}

QString ParagraphItem::legend() const
{
    return value(QStringLiteral("legend")).toString();
}

void ParagraphItem::setLegend(const QString &legend)
{
    setValue(QStringLiteral("legend"), legend);
}

Paragraph *ParagraphItem::paragraph() const
{
    return relatedObject<Paragraph>(paragraphKey);
}

Note *ParagraphItem::note() const
{
    return relatedObject<Note>(noteKey);
}

void ParagraphItem::setParagraph(Paragraph *paragraph)
{
    setRelatedObject(paragraphKey, paragraph);
    // For a moment the item has both owners, which didStoreChange() takes as a move in progress.
    // Setting a null paragraph leaves the note as it is.
    if (paragraph && note())
        setRelatedObject(noteKey, nullptr);
}

void ParagraphItem::setNote(Note *note)
{
    setRelatedObject(noteKey, note);
    if (note && paragraph())
        setRelatedObject(paragraphKey, nullptr);
}

ModelObject *ParagraphItem::owner() const
{
    // The paragraph wins while both owners are set, as between the two writes of a move.
    if (Paragraph *owningParagraph = paragraph())
        return owningParagraph;
    return note();
}

Paragraph *ParagraphItem::owningParagraph() const
{
    if (Paragraph *owningParagraph = paragraph())
        return owningParagraph;
    // A note has no paragraph of its own type to return here, so its "paragraph" relationship is
    // followed one step further. The result is null when the item has no owner or its note has no
    // paragraph.
    const Note *owningNote = note();
    return owningNote ? owningNote->relatedObject<Paragraph>(paragraphKey) : nullptr;
}

void ParagraphItem::didInsert()
{
    // File references take no part in the document's setting, and without an owning document there
    // is none to read; in both cases the attribute is left untouched.
    if (kind() == ParagraphItemKind::fileReference || !owningDocument())
        return;
    // One row is enough, as the setting is read from the first. A failed fetch gives false, just
    // like a missing row.
    Result<QList<DocumentProperties *>> rows =
        context()->fetch<DocumentProperties>(DocumentProperties::fetchRequest().limit(1));
    const bool documentTextFlow =
        rows && !rows->isEmpty() && rows->constFirst()->value(QStringLiteral("paragraphItemTextFlow")).toBool();
    // Written by key and not through setTextFlow(), which is virtual: a subclass's override does
    // not run during insertion.
    willChangeValue(textFlowKey);
    setPrimitiveValue(textFlowKey, documentTextFlow);
    didChangeValue(textFlowKey);
}

void ParagraphItem::prepareForDeletion(bool byUndoOrRedo)
{
    // Undo and redo are left out because the file's way back is registered in the deletion's own
    // step; exchanging it here as well would handle it twice. An item without a file name has
    // nothing to put aside.
    if (byUndoOrRedo || ItemResourceFile::fileName(this).isEmpty())
        return;
    ItemResourceFile::exchange(this, std::nullopt);
}

void ParagraphItem::didStoreChange(const QString &key)
{
    // Changes to other attributes, such as the legend or the frame, are not announced from here.
    if (key != paragraphKey && key != noteKey)
        return;
    // A deleted item's owner is taken apart or put back as part of its deletion or restoration, which
    // announces itself. A move writes twice (the old owner let go, the new one set, in either order): only
    // the write that leaves the item with its one owner announces it.
    if (isDeleted() || (paragraph() != nullptr) == (note() != nullptr))
        return;
    // Moving an item from a paragraph to a note with setNote(): after the first write both owners
    // are set (true == true) and nothing is sent; after the second only the note is left (false !=
    // true) and the change is announced.
    DocumentChanges::announce(context(), DocumentChanges::itemsChangedSignal(kind()));
}

void ParagraphItem::didStoreLifeChange(ObjectContext *context)
{
    // Unlike didStoreChange(), this does not look at the owners, which may be half taken apart
    // while the item is deleted or restored.
    DocumentChanges::announce(context, DocumentChanges::itemsChangedSignal(kind()));
}

} // namespace qw
