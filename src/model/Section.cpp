/*
 * Manages a section's chapters and works out the section's place and page number in the reading
 * order. Chapter order is handed to a shared SiblingOrder, while neighbouring sections are looked
 * up in the owning document's sorted list at each call. The page number builds on the previous
 * section's, so it recurses towards the start of the document and is cached by structure
 * generation. The two displayable walks step over hidden sections and chapters by asking them for
 * their own neighbour in the same direction.
 */
#include "model/Section.h"

#include "model/Chapter.h"
#include "model/DocumentModel.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/SiblingOrder.h"
#include "model/SortNumbers.h"
#include "model/StructureGeneration.h"
#include "platform/store/ObjectChangeNotifier.h"

#include <QDebug>

namespace qw {

namespace {
// The key names an attribute of the chapters, not of the section that holds them.
const SiblingOrder chapterOrder(QStringLiteral("chapterSortNumber"));
} // namespace

Section::Section() : ModelObject(identifierKey()) {}

QString Section::entityName()
{
    return EntityName::section;
}

FetchRequest Section::fetchRequest()
{
    return FetchRequest(entityName());
}

QString Section::title() const
{
    return value(QStringLiteral("title")).toString();
}

void Section::setTitle(const QString &title)
{
    setValue(QStringLiteral("title"), title);
}

double Section::sectionSortNumber() const
{
    return value(QStringLiteral("sectionSortNumber")).toDouble();
}

void Section::setSectionSortNumber(double number)
{
    setValue(QStringLiteral("sectionSortNumber"), number);
}

void Section::setHidden(bool hidden)
{
    setValue(QStringLiteral("hidden"), hidden);
}

QList<Chapter *> Section::chapters() const
{
    return relatedObjects<Chapter>(QStringLiteral("chapters"));
}

QList<Chapter *> Section::sortedChapters() const
{
    return chapterOrder.sorted(chapters());
}

Chapter *Section::firstChapter() const
{
    const QList<Chapter *> sorted = sortedChapters();
    return sorted.isEmpty() ? nullptr : sorted.constFirst();
}

Chapter *Section::lastChapter() const
{
    const QList<Chapter *> sorted = sortedChapters();
    return sorted.isEmpty() ? nullptr : sorted.constLast();
}

void Section::insertChapter(Chapter *chapter, qint64 position)
{
    // `position` counts in the list as it is before the chapter joins. The lambda runs after the
    // sort number is written, and not at all when the chapter is already here.
    chapterOrder.insert(sortedChapters(), chapter, position, [this, chapter] { chapter->setSection(this); });
}

void Section::moveChapter(qint64 from, qint64 to)
{
    chapterOrder.move(sortedChapters(), from, to);
}

void Section::renumberChapters()
{
    // The unsorted list will do, since renumber() sorts by itself.
    chapterOrder.renumber(chapters());
}

Section *Section::nextSection() const
{
    const OwningDocument *document = owningDocument();
    if (!document)
        return nullptr;
    const QList<Section *> sections = document->sortedSections();
    const qsizetype index = sections.indexOf(this);
    // indexOf() gives -1 for a section missing from the list; without the first test, -1 + 1 would
    // return the document's first section as the next one.
    return index >= 0 && index + 1 < sections.size() ? sections[index + 1] : nullptr;
}

Section *Section::previousSection() const
{
    const OwningDocument *document = owningDocument();
    if (!document)
        return nullptr;
    const QList<Section *> sections = document->sortedSections();
    const qsizetype index = sections.indexOf(this);
    // One test covers both the first section (0) and a section that is not in the list (-1).
    return index > 0 ? sections[index - 1] : nullptr;
}

Section *Section::insertSectionAfter()
{
    OwningDocument *document = owningDocument();
    return document ? createSection(document, this, nextSection()) : nullptr;
}

void Section::deleteSection()
{
    ObjectContext *objectContext = context();
    if (!objectContext)
        return;
    // A failure is only logged; the caller gets no sign that the section is still there.
    if (Status deleted = objectContext->deleteObject(this); !deleted)
        qWarning().noquote() << deleted.error().localizedDescription;
}

QMetaObject::Connection Section::onObjectDidChange(const QObject *context, std::function<void()> receiver)
{
    // Qt drops the connection when `context` is destroyed, so the receiver may use that object
    // without disconnecting first.
    return QObject::connect(changeNotifier(), &ObjectChangeNotifier::objectDidChange, context, std::move(receiver));
}

DisplayableID Section::id() const
{
    // A fetched section does not pass through didInsert(), so its id is built on first use and
    // then kept. A value given to setId() is returned as it is.
    if (!id_)
        id_ = DisplayableID(uuid(), DisplayableType::section);
    return *id_;
}

qint64 Section::number() const
{
    // "The previous section's number plus 1", from the document's kept order of its sections.
    const OwningDocument *document = owningDocument();
    return document ? document->sectionNumber(this) : 1;
}

PageController *Section::owningPageController() const
{
    const OwningDocument *document = owningDocument();
    return document ? document->pageController() : nullptr;
}

qint64 Section::pageNumber() const
{
    PageController *pageController = owningPageController();
    // This result bypasses the cache. A hidden section without a page controller falls through to
    // the normal count below.
    if (hidden() && pageController) {
        // A hidden section's own page takes no number: it reports whatever precedes it.
        const Displayable *previous = const_cast<Section *>(this)->previousDisplayable(pageController);
        return previous ? previous->pageNumber() : 0;
    }
    // The lambda runs when the cache has no number for the current structure generation. Changes
    // to the outline that affect page numbers therefore have to advance that generation.
    return pageNumberCache_.value([this, pageController]() -> qint64 {
        if (const Section *previous = previousSection()) {
            // The last chapter's own page comes first, then its pages: a chapter on page 7 with 3
            // pages fills 7 to 10, so this section gets 7 + 3 + 1 = 11.
            if (const Chapter *last = previous->lastChapter())
                return last->pageNumber() + last->pages().size() + 1;
            return previous->pageNumber() + 1;
        }
        if (pageController) {
            // The first section follows the table of contents if there is one: with that on page 2
            // the section is on page 3, otherwise on page 1.
            if (const Displayable *tableOfContent = pageController->dynamicPage(DynamicPageType::tableOfContent))
                return tableOfContent->pageNumber() + 1;
        }
        return 1;
    }, StructureGeneration::of(context()));
}

Displayable *Section::nextDisplayable(PageController *pageController)
{
    // Reading goes down into the chapters before it moves on to the next section. This section's
    // own hidden flag plays no part, so the chapters of a hidden section are still reached.
    if (Chapter *chapter = firstChapter())
        return chapter->hidden() ? chapter->nextDisplayable(pageController) : chapter;
    if (Section *next = nextSection())
        return next->hidden() ? next->nextDisplayable(pageController) : next;
    return firstListPage(pageController);
}

Displayable *Section::previousDisplayable(PageController *pageController)
{
    Section *previous = previousSection();
    if (!previous)
        return tableOfContentPage(pageController);
    // Going backwards, the previous section is entered at its end: the last page of its last
    // chapter, else that chapter, else the section itself.
    Chapter *last = previous->lastChapter();
    if (!last)
        return previous->hidden() ? previous->previousDisplayable(pageController) : previous;
    if (Page *page = last->lastPage())
        return page;
    return last->hidden() ? last->previousDisplayable(pageController) : last;
}

void Section::didInsert()
{
    id_ = DisplayableID(uuid(), DisplayableType::section);
}

void Section::awakeFromFetch()
{
    // Runs on fetch, so loading a section can itself write sort numbers. Fractions left by earlier
    // inserts become whole numbers again.
    renumberChapters();
}

Section *createSection(OwningDocument *document, Section *previous, Section *next)
{
    ObjectContext *context = document ? document->objectContext() : nullptr;
    if (!context)
        return nullptr;
    auto *section = context->insert<Section>(EntityName::section);
    if (!section)
        return nullptr;
    // Between neighbours at 2.0 and 3.0 the new section gets 2.5; after a last section at 3.0 it
    // gets 4.0.
    section->setSectionSortNumber(
        sortnumbers::between(previous ? std::optional(previous->sectionSortNumber()) : std::nullopt,
                             next ? std::optional(next->sectionSortNumber()) : std::nullopt));
    section->setTitle(QStringLiteral("Title"));
    // Both neighbours are null because the new section has no chapters yet.
    createChapter(section, nullptr, nullptr);
    return section;
}

} // namespace qw
