/*
 * Builds the title by trying the numbered kinds of object one after the other with dynamic_cast,
 * and falls back on the type in the object's id for the generated pages. An object that matches
 * neither way gets an empty string, so callers have to cope with an empty title even for an object
 * that exists.
 */
#include "window/DisplayedObjectTitle.h"

#include "model/Chapter.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"

namespace qw {

namespace {

QString numbered(const QString &kind, qint64 number, const QString &title)
{
    // The title is put in last because each arg() call replaces the lowest marker left in the
    // string: a title containing "%1" is then never filled in itself.
    return QStringLiteral("%1 %2 - %3").arg(kind).arg(number).arg(title);
}

} // namespace

QString dynamicPageName(DisplayableType type)
{
    switch (type) {
    case DisplayableType::tableOfContentObject:
        return QStringLiteral("Table of Contents");
    case DisplayableType::listOfTables:
        return QStringLiteral("List of Tables");
    case DisplayableType::listOfFigures:
        return QStringLiteral("List of Figures");
    case DisplayableType::listOfMovies:
        return QStringLiteral("List of Movies");
    case DisplayableType::listOfPdfsObject:
        return QStringLiteral("List of PDF Documents");
    case DisplayableType::listOfFileReferences:
        return QStringLiteral("List of File References");
    case DisplayableType::listOfLinkTargets:
        return QStringLiteral("List of Anchors");
    case DisplayableType::listOfSearchResults:
        return QStringLiteral("Search Results");
    default:
        // A null string, which displayedObjectTitle() passes on unchanged.
        return {};
    }
}

QString displayedObjectTitle(Displayable *object)
{
    if (!object)
        return {};
    if (auto *section = dynamic_cast<Section *>(object))
        return numbered(QStringLiteral("Section"), section->number(), section->title());
    if (auto *chapter = dynamic_cast<Chapter *>(object))
        return numbered(QStringLiteral("Chapter"), chapter->number(), chapter->title());
    if (auto *page = dynamic_cast<Page *>(object))
        return numbered(QStringLiteral("Page"), page->number(), page->title());
    if (auto *paragraph = dynamic_cast<Paragraph *>(object))
        return numbered(QStringLiteral("Paragraph"), paragraph->number(), paragraph->title());
    return dynamicPageName(object->id().type());
}

} // namespace qw
