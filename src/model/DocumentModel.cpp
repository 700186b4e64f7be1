/*
 * Builds the schema of the document store in code: the entities with their attributes and
 * relationships, then the class bound to each entity. Small helpers fix the type, default and
 * delete rule of a declaration, so that the functions for outline, text, settings and items read
 * almost as tables. DocumentModel::build runs these functions on an empty model, registers the
 * classes and finalizes last, and DocumentModel::shared keeps one such model for the whole run. A
 * relationship is declared at both ends and each end names the other as a string, so a renamed
 * relationship has to be changed in both places.
 */
#include "model/DocumentModel.h"

#include "model/Chapter.h"
#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/DocumentProperties.h"
#include "model/Figure.h"
#include "model/FileReference.h"
#include "model/Link.h"
#include "model/LinkTarget.h"
#include "model/Movie.h"
#include "model/Note.h"
#include "model/PDFObject.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/TableCell.h"
#include "model/TableHeaderCell.h"
#include "platform/store/ObjectModel.h"
#include "platform/text/ValueTransformer.h"

#include <QDebug>

namespace qw {

namespace {

// Attribute helpers: every attribute may be absent in a stored row unless a default is given.

AttributeDescription identifier(const QString &name)
{
    // The name is a parameter because outline levels, paragraphs and notes call their identifier
    // "uuid", while anchors, links, items and the parts of a table call it "id".
    return AttributeDescription(name, AttributeType::UUID).withIndex();
}

// When no default is given, an invalid QVariant is passed on, so a value never set can be told
// from false or 0. The attributes isDisplayed, textFlow and fontScaleFactor are declared this way.
AttributeDescription plain(const QString &name, AttributeType type, QVariant defaultValue = {})
{
    return AttributeDescription(name, type).withDefault(std::move(defaultValue));
}

AttributeDescription transformable(const QString &name, const char *transformerName)
{
    return AttributeDescription(name, AttributeType::Transformable).withTransformer(QString::fromLatin1(transformerName));
}

// Strings and bytes have no default, booleans and reals make the caller choose one, and int64
// falls back to 0. A flag or number that must be able to be absent is therefore declared with
// plain() instead.
AttributeDescription string(const QString &name) { return plain(name, AttributeType::String); }
AttributeDescription boolean(const QString &name, bool value) { return plain(name, AttributeType::Bool, value); }
AttributeDescription int64(const QString &name, qint64 value = 0) { return plain(name, AttributeType::Int64, value); }
AttributeDescription real(const QString &name, double value) { return plain(name, AttributeType::Double, value); }
AttributeDescription bytes(const QString &name) { return plain(name, AttributeType::Binary); }

// The member's side of an ownership. Nullify means that deleting a chapter only takes it out of
// its section's "chapters"; the section stays. The inverse is the name declared at the
// destination: the chapter's "section" names "chapters", and the section's "chapters" names
// "section".
RelationshipDescription toOne(const QString &name, const QString &destination, const QString &inverse)
{
    return RelationshipDescription(name, destination, inverse, RelationshipKind::ToOne, DeleteRule::Nullify);
}

// The holder's side of an ownership: whatever it points to is deleted with it. The default kind
// suits sets whose members carry their own sort number or need no order; a paragraph's single note
// passes ToOne, and the parts of a table pass OrderedToMany.
RelationshipDescription owning(const QString &name, const QString &destination, const QString &inverse,
                               RelationshipKind kind = RelationshipKind::ToMany)
{
    return RelationshipDescription(name, destination, inverse, kind, DeleteRule::Cascade);
}

// Differs from owning() in the delete rule alone. An anchor uses it for its links, which may stand
// in other paragraphs; with Cascade, deleting the anchor would delete those links too.
RelationshipDescription referring(const QString &name, const QString &destination, const QString &inverse)
{
    return RelationshipDescription(name, destination, inverse, RelationshipKind::ToMany, DeleteRule::Nullify);
}

void addOutlineEntities(ObjectModel &model)
{
    // The place of a section is kept in an attribute, not in the relationship. As a real number it
    // leaves room between neighbours: 1.5 fits between 1.0 and 2.0 without renumbering either.
    model.addEntity(EntityName::section)
        .addAttribute(identifier(QStringLiteral("uuid")))
        .addAttribute(string(QStringLiteral("title")))
        .addAttribute(real(QStringLiteral("sectionSortNumber"), 0.0))
        .addAttribute(boolean(QStringLiteral("hidden"), false))
        .addRelationship(owning(QStringLiteral("chapters"), EntityName::chapter, QStringLiteral("section")));

    // The middle level declares both directions: a nullified reference up to its section and an
    // owned set of pages below. Deleting a section thus passes through its chapters to their pages
    // and on to the paragraphs.
    model.addEntity(EntityName::chapter)
        .addAttribute(identifier(QStringLiteral("uuid")))
        .addAttribute(string(QStringLiteral("title")))
        .addAttribute(real(QStringLiteral("chapterSortNumber"), 0.0))
        .addAttribute(boolean(QStringLiteral("hidden"), false))
        .addRelationship(toOne(QStringLiteral("section"), EntityName::section, QStringLiteral("chapters")))
        .addRelationship(owning(QStringLiteral("pages"), EntityName::page, QStringLiteral("chapter")));

    model.addEntity(EntityName::page)
        .addAttribute(identifier(QStringLiteral("uuid")))
        .addAttribute(string(QStringLiteral("title")))
        .addAttribute(real(QStringLiteral("pageSortNumber"), 0.0))
        .addRelationship(toOne(QStringLiteral("chapter"), EntityName::chapter, QStringLiteral("pages")))
        .addRelationship(owning(QStringLiteral("paragraphs"), EntityName::paragraph, QStringLiteral("page")));
}

// The five item sets of a text holder (paragraph or note), each item pointing back through `inverse`.
void addItemSets(EntityDescription &holder, const QString &inverse)
{
    // One inverse name serves all five sets because addItemEntity gives every item both a
    // "paragraph" and a "note" reference. The set names here must equal those from itemSetName:
    // the paragraph's "figures" has the inverse "paragraph", and the figure's "paragraph" has the
    // inverse "figures".
    holder.addRelationship(owning(QStringLiteral("figures"), EntityName::figure, inverse))
        .addRelationship(owning(QStringLiteral("movies"), EntityName::movie, inverse))
        .addRelationship(owning(QStringLiteral("tables"), EntityName::dataTable, inverse))
        .addRelationship(owning(QStringLiteral("pdfObjects"), EntityName::pdfObject, inverse))
        .addRelationship(owning(QStringLiteral("fileReferences"), EntityName::fileReference, inverse));
}

void addTextEntities(ObjectModel &model)
{
    // Paragraphs nest through "parent" and "children", two ends of a relationship of the entity
    // with itself, so a deletion cascades to sub-paragraphs at any depth. Their sort number starts
    // at 1.0, where the outline levels start at 0.0.
    EntityDescription &paragraph = model.addEntity(EntityName::paragraph)
        .addAttribute(identifier(QStringLiteral("uuid")))
        .addAttribute(string(QStringLiteral("title")))
        .addAttribute(transformable(QStringLiteral("text"), ValueTransformerName::attributedString))
        .addAttribute(boolean(QStringLiteral("textLines"), false))
        .addAttribute(real(QStringLiteral("paragraphSortNumber"), 1.0))
        .addAttribute(plain(QStringLiteral("isDisplayed"), AttributeType::Bool))
        .addRelationship(toOne(QStringLiteral("parent"), EntityName::paragraph, QStringLiteral("children")))
        .addRelationship(owning(QStringLiteral("children"), EntityName::paragraph, QStringLiteral("parent")))
        .addRelationship(toOne(QStringLiteral("page"), EntityName::page, QStringLiteral("paragraphs")))
        .addRelationship(owning(QStringLiteral("note"), EntityName::note, QStringLiteral("paragraph"),
                                RelationshipKind::ToOne))
        .addRelationship(owning(QStringLiteral("linkTargets"), EntityName::linkTarget, QStringLiteral("paragraph")))
        .addRelationship(owning(QStringLiteral("links"), EntityName::link, QStringLiteral("paragraph")));
    // The sets are added before the next addEntity call, so the reference to the paragraph's
    // description need not outlast a change to the model's list of entities. The note below
    // follows the same order.
    addItemSets(paragraph, QStringLiteral("paragraph"));

    // A note starts with text lines on, a paragraph with them off. It has its own five item sets,
    // so deleting the note deletes the items in its text and leaves those of the paragraph alone.
    EntityDescription &note = model.addEntity(EntityName::note)
        .addAttribute(identifier(QStringLiteral("uuid")))
        .addAttribute(transformable(QStringLiteral("text"), ValueTransformerName::attributedString))
        .addAttribute(boolean(QStringLiteral("textLines"), true))
        .addAttribute(real(QStringLiteral("relativeWidth"), 0.33))
        .addRelationship(toOne(QStringLiteral("paragraph"), EntityName::paragraph, QStringLiteral("note")));
    addItemSets(note, QStringLiteral("note"));

    model.addEntity(EntityName::linkTarget)
        .addAttribute(identifier(QStringLiteral("id")))
        .addAttribute(int64(QStringLiteral("characterIndex")))
        .addAttribute(string(QStringLiteral("name")))
        .addRelationship(toOne(QStringLiteral("paragraph"), EntityName::paragraph, QStringLiteral("linkTargets")))
        .addRelationship(referring(QStringLiteral("links"), EntityName::link, QStringLiteral("linkTarget")));

    // A link has two references with different effects. Deleting the paragraph it stands in
    // deletes the link, since that paragraph owns it; deleting the paragraph of its anchor deletes
    // the anchor and merely clears "linkTarget" here.
    model.addEntity(EntityName::link)
        .addAttribute(identifier(QStringLiteral("id")))
        .addAttribute(int64(QStringLiteral("characterIndex")))
        .addRelationship(toOne(QStringLiteral("linkTarget"), EntityName::linkTarget, QStringLiteral("links")))
        .addRelationship(toOne(QStringLiteral("paragraph"), EntityName::paragraph, QStringLiteral("links")));
}

void addDocumentProperties(ObjectModel &model)
{
    // This entity has no relationships, so no cascade from the outline reaches the settings row.
    EntityDescription &properties = model.addEntity(EntityName::documentProperties);
    // Each name in these lists becomes a stored attribute. Adding or renaming one changes the
    // schema and so calls for a new DocumentModel::version.
    for (const char *font : {"tocTitleFont", "sectionTitleFont", "chapterTitleFont", "pageTitleFont",
                             "paragraphTitleFont", "paragraphTextFont", "legendTextFont", "tableFieldTextFont"})
        properties.addAttribute(transformable(QString::fromLatin1(font), ValueTransformerName::font));
    properties.addAttribute(transformable(QStringLiteral("paragraphTextStyle"), ValueTransformerName::paragraphStyle));
    // The measures have no default and can be absent, while the flags after them start as false.
    // As Int16 they hold -32768 to 32767.
    for (const char *measure : {"paragraphIndent", "pageBorderWidth", "pageHeaderHeight", "paragraphItemFrameWidth"})
        properties.addAttribute(plain(QString::fromLatin1(measure), AttributeType::Int16));
    for (const char *flag : {"paragraphItemTextFlow", "paragraphItemCountPerChapter", "backgroundStandard",
                             "backgroundCustomColor"})
        properties.addAttribute(boolean(QString::fromLatin1(flag), false));
    // Last in this chain, fontScaleFactor is left without a default on purpose of its reader:
    // DocumentProperties::fontScaleFactor finds no number in a new row and answers 1.33. A default
    // given here would take the place of that fallback.
    properties.addAttribute(transformable(QStringLiteral("backgroundColorLight"), ValueTransformerName::color))
        .addAttribute(transformable(QStringLiteral("backgroundColorDark"), ValueTransformerName::color))
        .addAttribute(string(QStringLiteral("backgroundImageName")))
        .addAttribute(boolean(QStringLiteral("textLines"), false))
        .addAttribute(transformable(QStringLiteral("textLineColorLight"), ValueTransformerName::color))
        .addAttribute(transformable(QStringLiteral("textLineColorDark"), ValueTransformerName::color))
        .addAttribute(int64(QStringLiteral("textLineColorValue")))
        // The JSON bytes of a DisplayableID; the settings object transforms them itself.
        .addAttribute(bytes(QStringLiteral("initialDisplayableID")))
        .addAttribute(string(QStringLiteral("dateFormatTemplate")))
        .addAttribute(string(QStringLiteral("timeFormatTemplate")))
        .addAttribute(bytes(QStringLiteral("sidePaneDisplayStatus")))
        .addAttribute(real(QStringLiteral("relativeDocumentWidth"), 0.8))
        .addAttribute(plain(QStringLiteral("fontScaleFactor"), AttributeType::Double));
}

// The name of the set of a paragraph or note that holds items of the entity `itemEntity`.
QString itemSetName(const QString &itemEntity)
{
    // The result becomes the inverse of an item's references to its paragraph and its note, so
    // each name returned must be one that addItemSets declares on both holders.
    if (itemEntity == EntityName::figure)
        return QStringLiteral("figures");
    if (itemEntity == EntityName::movie)
        return QStringLiteral("movies");
    if (itemEntity == EntityName::dataTable)
        return QStringLiteral("tables");
    if (itemEntity == EntityName::pdfObject)
        return QStringLiteral("pdfObjects");
    // Every entity not tested above is taken for a file reference. A new kind of item needs its
    // own branch, or its references would name "fileReferences" as their inverse.
    return QStringLiteral("fileReferences");
}

// What every paragraph item stores: identity, frame, placeholder position, owner and caption.
EntityDescription &addItemEntity(ObjectModel &model, const QString &name)
{
    // Both possible owners are declared, with the same set name at either end: a figure's
    // "paragraph" pairs with the paragraph's "figures" and its "note" with the note's "figures".
    // The description is returned so that callers can append the attributes of their own kind.
    return model.addEntity(name)
        .addAttribute(identifier(QStringLiteral("id")))
        .addAttribute(transformable(QStringLiteral("frameValue"), ValueTransformerName::geometryValue))
        .addAttribute(int64(QStringLiteral("characterIndex")))
        .addAttribute(string(QStringLiteral("legend")))
        .addRelationship(toOne(QStringLiteral("paragraph"), EntityName::paragraph, itemSetName(name)))
        .addRelationship(toOne(QStringLiteral("note"), EntityName::note, itemSetName(name)));
}

// Figures, movies, PDF objects and tables also keep their alignment, text flow and caption switch. Text
// flow has no default: an item made outside an open document reads it as false.
EntityDescription &addPlacedItemEntity(ObjectModel &model, const QString &name)
{
    // These attributes are added to the item's own entity, not to a shared parent entity, so every
    // placed kind declares its own set of them.
    return addItemEntity(model, name)
        .addAttribute(boolean(QStringLiteral("showLegend"), false))
        .addAttribute(boolean(QStringLiteral("leftAligned"), false))
        .addAttribute(plain(QStringLiteral("textFlow"), AttributeType::Bool));
}

void addItemEntities(ObjectModel &model)
{
    // The pixel size defaults to 0 by 0, so code that divides by a figure's width or height has to
    // expect zero until a size is stored.
    addPlacedItemEntity(model, EntityName::figure)
        .addAttribute(int64(QStringLiteral("pixelWidth")))
        .addAttribute(int64(QStringLiteral("pixelHeight")))
        .addAttribute(string(QStringLiteral("imageFileName")));

    addPlacedItemEntity(model, EntityName::movie)
        .addAttribute(real(QStringLiteral("movieAspectRatio"), 0.5625))
        .addAttribute(string(QStringLiteral("movieFileName")));

    addPlacedItemEntity(model, EntityName::pdfObject)
        .addAttribute(string(QStringLiteral("pdfFileName")))
        .addAttribute(int64(QStringLiteral("pdfPageIndex")))
        // Exactly 1.0 means "not chosen yet": the item view fits the page on first show.
        .addAttribute(real(QStringLiteral("pdfScaleFactor"), 1.0))
        .addAttribute(boolean(QStringLiteral("pdfAutoscale"), true))
        .addAttribute(int64(QStringLiteral("pdfDividerPosition")));

    // Built on addItemEntity directly: a file reference has a frame and a legend like the other
    // items, but no caption switch, alignment or text flow to read.
    addItemEntity(model, EntityName::fileReference)
        .addAttribute(bytes(QStringLiteral("bookmarksData")))
        .addAttribute(bytes(QStringLiteral("relativeBookmarksData")))
        .addAttribute(string(QStringLiteral("filePath")))
        .addAttribute(bytes(QStringLiteral("iconData")));

    // Header cells and rows are ordered relationships, so their sequence is itself stored and
    // neither needs a sort number. DataTable::setRowOrder rearranges "tableRows" by that name.
    // Both are owned, so deleting the table deletes them.
    addPlacedItemEntity(model, EntityName::dataTable)
        .addAttribute(bytes(QStringLiteral("viewState")))
        .addRelationship(owning(QStringLiteral("tableHeaderCells"), EntityName::tableHeaderCell,
                                QStringLiteral("table"), RelationshipKind::OrderedToMany))
        .addRelationship(owning(QStringLiteral("tableRows"), EntityName::dataTableRow, QStringLiteral("table"),
                                RelationshipKind::OrderedToMany));

    // The order of the cells is what ties them to columns: DataTableRow::columnText takes column 2
    // as the third member. With an unordered set a text could turn up under another header.
    model.addEntity(EntityName::dataTableRow)
        .addAttribute(identifier(QStringLiteral("id")))
        .addRelationship(toOne(QStringLiteral("table"), EntityName::dataTable, QStringLiteral("tableRows")))
        .addRelationship(owning(QStringLiteral("tableCells"), EntityName::tableCell, QStringLiteral("tableRow"),
                                RelationshipKind::OrderedToMany));

    model.addEntity(EntityName::tableHeaderCell)
        .addAttribute(identifier(QStringLiteral("id")))
        .addAttribute(string(QStringLiteral("value")))
        .addRelationship(toOne(QStringLiteral("table"), EntityName::dataTable, QStringLiteral("tableHeaderCells")));

    // The alignment has no default, so a cell that was never aligned can be told from one whose
    // stored alignment is 0.
    model.addEntity(EntityName::tableCell)
        .addAttribute(identifier(QStringLiteral("id")))
        .addAttribute(string(QStringLiteral("value")))
        .addAttribute(plain(QStringLiteral("textAlignment"), AttributeType::Int16))
        .addRelationship(toOne(QStringLiteral("tableRow"), EntityName::dataTableRow, QStringLiteral("tableCells")));
}

void registerClasses(ObjectModel &model)
{
    // The name ties an entity to the C++ class of its objects, whose overrides, such as
    // DataTable::awakeFromFetch, then apply to them. All sixteen entities declared above have
    // their line here, and a new one needs its own.
    model.registerClass<Section>(EntityName::section);
    model.registerClass<Chapter>(EntityName::chapter);
    model.registerClass<Page>(EntityName::page);
    model.registerClass<Paragraph>(EntityName::paragraph);
    model.registerClass<Note>(EntityName::note);
    model.registerClass<LinkTarget>(EntityName::linkTarget);
    model.registerClass<Link>(EntityName::link);
    model.registerClass<DocumentProperties>(EntityName::documentProperties);
    model.registerClass<Figure>(EntityName::figure);
    model.registerClass<Movie>(EntityName::movie);
    model.registerClass<PDFObject>(EntityName::pdfObject);
    model.registerClass<FileReference>(EntityName::fileReference);
    model.registerClass<DataTable>(EntityName::dataTable);
    model.registerClass<DataTableRow>(EntityName::dataTableRow);
    model.registerClass<TableHeaderCell>(EntityName::tableHeaderCell);
    model.registerClass<TableCell>(EntityName::tableCell);
}

} // namespace

std::shared_ptr<ObjectModel> DocumentModel::build()
{
    auto model = std::make_shared<ObjectModel>(version);
    // Relationships name their destination as a string, so an entity may refer to one added later:
    // the section names the chapter, and the paragraph names the figure that addItemEntities adds
    // last.
    addOutlineEntities(*model);
    addTextEntities(*model);
    addDocumentProperties(*model);
    addItemEntities(*model);
    registerClasses(*model);
    // Finalizing has to wait until here, because both ends of every relationship exist only once
    // all four groups have been added.
    const Status finalized = model->finalize();
    // The model is fixed program data; a refusal is a programming error caught by the model's own test.
    Q_ASSERT_X(finalized.ok(), "DocumentModel::build", qPrintable(finalized.error().localizedDescription));
    // Q_ASSERT_X does nothing when Qt is built into the program without debug checks, so there
    // this message is what reports a refusal.
    if (!finalized.ok())
        qWarning().noquote() << finalized.error().localizedDescription;
    return model;
}

std::shared_ptr<const ObjectModel> DocumentModel::shared()
{
    // The local static is built on the first call, and only once even if several threads arrive
    // together. Later calls return the same model, const because every store opened with it shares
    // it.
    static const std::shared_ptr<const ObjectModel> model = build();
    return model;
}

} // namespace qw
