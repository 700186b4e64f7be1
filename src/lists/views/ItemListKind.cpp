/*
 * Holds the table of item list pages and finds the entry for an item kind.
 */
#include "lists/views/ItemListKind.h"

namespace qw {

const QList<ItemListKind> &ItemListKind::all()
{
    // Built at the first call and kept until the program ends, so pointers from forItemKind() stay
    // valid.
    static const QList<ItemListKind> kinds{
        {ParagraphItemKind::table, DisplayableType::listOfTables, QStringLiteral("List of Tables"), false},
        {ParagraphItemKind::figure, DisplayableType::listOfFigures, QStringLiteral("List of Figures"), true},
        {ParagraphItemKind::movie, DisplayableType::listOfMovies, QStringLiteral("List of Movies"), true},
        {ParagraphItemKind::pdfObject, DisplayableType::listOfPdfsObject, QStringLiteral("List of PDFs"), true},
        {ParagraphItemKind::fileReference, DisplayableType::listOfFileReferences,
         QStringLiteral("List of File References"), true},
    };
    return kinds;
}

// Returns null for a kind without a list page, so a caller that dereferences the result must pass
// a kind from the table.
const ItemListKind *ItemListKind::forItemKind(ParagraphItemKind kind)
{
    for (const ItemListKind &listKind : all()) {
        if (listKind.itemKind == kind)
            return &listKind;
    }
    return nullptr;
}

} // namespace qw
