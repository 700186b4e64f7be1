/*
 * Derives outline numbers and the last page number from the store's sorted objects, and keeps the
 * orders so that an outline does not fetch and sort again for each line. The numbering methods
 * reach the kept orders through currentNumbers(), which drops them when the context or its change
 * count differs from the one they were made under. Sections are fetched once per such state, while
 * chapters are numbered one section at a time as they are asked for. Raw object pointers serve as
 * keys, so they must be read only after that check.
 */
#include "model/OwningDocument.h"

#include "model/DocumentModel.h"
#include "model/Chapter.h"
#include "model/ListObjectProtocol.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Section.h"
#include "platform/store/ObjectContext.h"

namespace qw {

OwningDocument::OwningDocument(QObject *parent) : QObject(parent) {}

OwningDocument::~OwningDocument() = default;

QString OwningDocument::readOnlyReason()
{
    return QStringLiteral("The document is read-only: its package cannot be written, so nothing in it can be changed. "
                          "Choose File > Duplicate to make a copy that can be edited.");
}

QList<Section *> OwningDocument::sortedSections() const
{
    if (!context_)
        return {};
    OutlineNumbers &numbers = currentNumbers();
    if (!numbers.sectionsKnown) {
        Result<QList<Section *>> sections =
            context_->fetch<Section>(FetchRequest(EntityName::section).sortBy(QStringLiteral("sectionSortNumber")));
        // A failed fetch is not kept: the next call tries again.
        if (!sections)
            return {};
        numbers.sections = *sections;
        numbers.sectionsKnown = true;
    }
    return numbers.sections;
}

OwningDocument::OutlineNumbers &OwningDocument::currentNumbers() const
{
    const ObjectContext *context = context_.data();
    const quint64 changeCount = context ? context->changeCount() : 0;
    // Without a context the pair is null and 0, which is also what a fresh OutlineNumbers holds.
    // When the context is destroyed, context_ reads as null, the pair differs and the kept
    // pointers go with it.
    if (numbers_.context != context || numbers_.changeCount != changeCount) {
        numbers_ = OutlineNumbers();
        numbers_.context = context;
        numbers_.changeCount = changeCount;
    }
    return numbers_;
}

qint64 OwningDocument::sectionNumber(const Section *section) const
{
    const QList<Section *> sections = sortedSections();
    OutlineNumbers &numbers = currentNumbers();
    // Numbers are positions, not sort numbers: sections sorted at 1.0, 1.5 and 2.0 get 1, 2 and 3.
    // An empty hash means not built yet.
    if (numbers.sectionNumbers.isEmpty()) {
        numbers.sectionNumbers.reserve(sections.size());
        for (qsizetype index = 0; index < sections.size(); ++index)
            numbers.sectionNumbers.insert(sections[index], index + 1);
    }
    return numbers.sectionNumbers.value(section, 1);
}

qint64 OwningDocument::chapterNumber(const Chapter *chapter) const
{
    OutlineNumbers &numbers = currentNumbers();
    if (const auto known = numbers.chapterNumbers.constFind(chapter); known != numbers.chapterNumbers.constEnd())
        return *known;
    const Section *section = chapter->section();
    if (!section)
        return 1;
    // The whole section is numbered at once: its other chapters' lines ask next.
    const QList<Chapter *> chapters = section->sortedChapters();
    for (qsizetype index = 0; index < chapters.size(); ++index)
        numbers.chapterNumbers.insert(chapters[index], index + 1);
    return numbers.chapterNumbers.value(chapter, 1);
}

qint64 OwningDocument::lastPageNumber() const
{
    // List pages follow the last section in reading order, so one with entries ends the document
    // and the sections need not be looked at.
    if (const ListObjectProtocol *lastList = pageController() ? pageController()->lastListPage() : nullptr)
        return lastList->pageNumber();
    const QList<Section *> sections = sortedSections();
    if (sections.isEmpty())
        return 1;
    const Section *lastSection = sections.constLast();
    if (const Chapter *lastChapter = lastSection->lastChapter()) {
        if (const Page *lastPage = lastChapter->lastPage())
            return lastPage->pageNumber();
        return lastChapter->pageNumber();
    }
    return lastSection->pageNumber();
}

} // namespace qw

#include "moc_OwningDocument.cpp"
