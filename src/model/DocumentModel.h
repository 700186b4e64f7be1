#pragma once

#include <QString>

#include <memory>

namespace qw {

class ObjectModel;

// Entity names of the document's object store.
namespace EntityName {
inline const QString section = QStringLiteral("Section");
inline const QString chapter = QStringLiteral("Chapter");
inline const QString page = QStringLiteral("Page");
inline const QString paragraph = QStringLiteral("Paragraph");
inline const QString note = QStringLiteral("Note");
inline const QString linkTarget = QStringLiteral("LinkTarget");
inline const QString link = QStringLiteral("Link");
inline const QString documentProperties = QStringLiteral("DocumentProperties");
inline const QString figure = QStringLiteral("Figure");
inline const QString dataTable = QStringLiteral("DataTable");
inline const QString dataTableRow = QStringLiteral("DataTableRow");
inline const QString tableCell = QStringLiteral("TableCell");
inline const QString tableHeaderCell = QStringLiteral("TableHeaderCell");
inline const QString movie = QStringLiteral("Movie");
inline const QString pdfObject = QStringLiteral("PDFObject");
inline const QString fileReference = QStringLiteral("FileReference");

// Sections, chapters and pages: the levels of the outline, whose order numbers the pages.
inline bool isOutlineLevel(const QString &entity)
{
    return entity == section || entity == chapter || entity == page;
}
} // namespace EntityName

// The object model of a document: all sixteen entities with their attributes, defaults, relationships,
// inverses and delete rules, each bound to its class. Features add behaviour to the classes; a column is
// added only with a new version, whose store a former program refuses instead of misreading, and an older
// store is upgraded as it opens (PersistentStore). Version 2 keeps the order of a table's rows: a store of
// version 1 has none, and its tables show their rows as they did (TableRowOrder::orderLoadedRows).
//
// Deleting a container deletes what it holds (section → chapters → pages → paragraphs → sub-paragraphs,
// notes, items, anchors and links; a table's header cells and rows; a row's cells); deleting an anchor
// leaves its links pointing nowhere; every back reference to an owner is nullified.
class DocumentModel
{
public:
    static constexpr int version = 2;

    // The one finalized model that every document store of the program opens with.
    static std::shared_ptr<const ObjectModel> shared();

    // A new, finalized copy (the shared one is built with it).
    static std::shared_ptr<ObjectModel> build();
};

} // namespace qw
