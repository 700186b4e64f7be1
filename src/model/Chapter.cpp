/*
 * Keeps a chapter's fields as keyed values of its model object and derives order, numbering and
 * reading position from the sorted lists around it. Pages are ordered by pageOrder, chapters by
 * the section's sorted list. nextDisplayable and previousDisplayable walk the reading order in
 * opposite directions and step over hidden chapters and sections by recursion; pageNumber counts
 * along the same order. createChapter builds a chapter complete with its first page, and
 * didStoreChange passes a new sort number on to the section.
 */
#include "model/Chapter.h"

#include "model/DocumentModel.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Section.h"
#include "model/SiblingOrder.h"
#include "model/SortNumbers.h"
#include "model/StructureGeneration.h"
#include "platform/store/ObjectChangeNotifier.h"

#include <QDebug>

namespace qw {

namespace {
// Shared by all chapters: it knows the sort key, and each call hands it the pages to work on.
const SiblingOrder pageOrder(QStringLiteral("pageSortNumber"));
} // namespace

Chapter::Chapter() : ModelObject(identifierKey()) {}

QString Chapter::entityName()
{
    return EntityName::chapter;
}

FetchRequest Chapter::fetchRequest()
{
    return FetchRequest(entityName());
}

QString Chapter::title() const
{
    return value(QStringLiteral("title")).toString();
}

void Chapter::setTitle(const QString &title)
{
    setValue(QStringLiteral("title"), title);
}

double Chapter::chapterSortNumber() const
{
    return value(QStringLiteral("chapterSortNumber")).toDouble();
}

void Chapter::setChapterSortNumber(double number)
{
    setValue(QStringLiteral("chapterSortNumber"), number);
}

void Chapter::setHidden(bool hidden)
{
    setValue(QStringLiteral("hidden"), hidden);
}

Section *Chapter::section() const
{
    return relatedObject<Section>(QStringLiteral("section"));
}

void Chapter::setSection(Section *section)
{
    setRelatedObject(QStringLiteral("section"), section);
}

QList<Page *> Chapter::pages() const
{
    return relatedObjects<Page>(QStringLiteral("pages"));
}

QList<Page *> Chapter::sortedPages() const
{
    return pageOrder.sorted(pages());
}

Page *Chapter::firstPage() const
{
    // The list is sorted anew on each call, here and in lastPage; a caller that needs several
    // pages does better to keep one sortedPages() result.
    const QList<Page *> sorted = sortedPages();
    return sorted.isEmpty() ? nullptr : sorted.constFirst();
}

Page *Chapter::lastPage() const
{
    const QList<Page *> sorted = sortedPages();
    return sorted.isEmpty() ? nullptr : sorted.constLast();
}

void Chapter::insertPage(Page *page, qint64 position)
{
    // The list is taken before the page is attached, so a page new to this chapter is placed among
    // the existing ones and is not yet in the list itself.
    pageOrder.insert(sortedPages(), page, position, [this, page] { page->setChapter(this); });
}

void Chapter::movePage(qint64 from, qint64 to)
{
    pageOrder.move(sortedPages(), from, to);
}

void Chapter::renumberPages()
{
    // Takes the pages unsorted. awakeFromFetch calls this too, so it is part of loading a chapter
    // and not just of editing one.
    pageOrder.renumber(pages());
}

Chapter *Chapter::nextChapterInSection() const
{
    const Section *owner = section();
    if (!owner)
        return nullptr;
    const QList<Chapter *> chapters = owner->sortedChapters();
    const qsizetype index = chapters.indexOf(this);
    // indexOf gives -1 for a chapter missing from the list; without the first test, -1 + 1 would
    // return the section's first chapter as the next one.
    return index >= 0 && index + 1 < chapters.size() ? chapters[index + 1] : nullptr;
}

Chapter *Chapter::previousChapterInSection() const
{
    const Section *owner = section();
    if (!owner)
        return nullptr;
    const QList<Chapter *> chapters = owner->sortedChapters();
    const qsizetype index = chapters.indexOf(this);
    return index > 0 ? chapters[index - 1] : nullptr;
}

void Chapter::newChapter()
{
    // The following chapter is looked up before the new one exists, so the new sort number falls
    // between the two: after 1.0 and before 2.0 it becomes 1.5.
    if (Section *owner = section())
        createChapter(owner, this, nextChapterInSection());
}

void Chapter::deleteChapter()
{
    ObjectContext *objectContext = context();
    if (!objectContext)
        return;
    // A failed deletion is logged and not returned, so the caller cannot tell it from success.
    if (Status deleted = objectContext->deleteObject(this); !deleted)
        qWarning().noquote() << deleted.error().localizedDescription;
}

QMetaObject::Connection Chapter::onObjectDidChange(const QObject *context, std::function<void()> receiver)
{
    return QObject::connect(changeNotifier(), &ObjectChangeNotifier::objectDidChange, context, std::move(receiver));
}

DisplayableID Chapter::id() const
{
    // Made on first request, for chapters that did not go through didInsert or setId.
    if (!id_)
        id_ = DisplayableID(uuid(), DisplayableType::chapter);
    return *id_;
}

qint64 Chapter::number() const
{
    const Section *owner = section();
    if (!owner)
        return 1;
    // The document's own numbering takes precedence; the position in the section is counted just
    // when there is no owning document.
    if (const OwningDocument *document = owningDocument())
        return document->chapterNumber(this);
    const qsizetype index = owner->sortedChapters().indexOf(this);
    // Index 0 and the -1 of a chapter not found both give 1; index 2 gives 3.
    return index > 0 ? index + 1 : 1;
}

PageController *Chapter::owningPageController() const
{
    const OwningDocument *document = owningDocument();
    return document ? document->pageController() : nullptr;
}

qint64 Chapter::pageNumber() const
{
    // A hidden chapter has no page of its own and takes the number of whatever is shown before it,
    // or 0 at the very start. This is worked out on each call, outside the cache. The const_cast
    // is needed because previousDisplayable is not a const method.
    if (hidden()) {
        if (PageController *pageController = owningPageController()) {
            const Displayable *previous = const_cast<Chapter *>(this)->previousDisplayable(pageController);
            return previous ? previous->pageNumber() : 0;
        }
    }
    return pageNumberCache_.value([this]() -> qint64 {
        if (const Chapter *previous = previousChapterInSection())
            return previous->pageNumber() + previous->pages().size() + 1;
        if (const Section *owner = section())
            return owner->pageNumber() + 1;
        return 1;
    }, StructureGeneration::of(context()));
}

Displayable *Chapter::nextDisplayable(PageController *pageController)
{
    // Nearest first: own pages, the next chapter, the next section, then the list pages. A hidden
    // neighbour is asked for its own successor, so the pages of a hidden chapter still appear
    // although its own page is skipped.
    if (Page *page = firstPage())
        return page;
    if (Chapter *next = nextChapterInSection())
        return next->hidden() ? next->nextDisplayable(pageController) : next;
    if (const Section *owner = section()) {
        if (Section *next = owner->nextSection())
            return next->hidden() ? next->nextDisplayable(pageController) : next;
    }
    return firstListPage(pageController);
}

Displayable *Chapter::previousDisplayable(PageController *pageController)
{
    if (Chapter *previous = previousChapterInSection()) {
        // Going back, a chapter's last page comes before its own page, so the chapter itself is
        // returned just when it has no pages and is not hidden.
        if (Page *page = previous->lastPage())
            return page;
        return previous->hidden() ? previous->previousDisplayable(pageController) : previous;
    }
    // The first chapter of a section follows the section's own page, or what precedes it when the
    // section is hidden.
    if (Section *owner = section())
        return owner->hidden() ? owner->previousDisplayable(pageController) : owner;
    return tableOfContentPage(pageController);
}

void Chapter::didInsert()
{
    // Replaces any id kept from before the insertion with one made from the current uuid.
    id_ = DisplayableID(uuid(), DisplayableType::chapter);
}

void Chapter::didStoreChange(const QString &key)
{
    // Other keys, such as the title, are not announced through the section here.
    if (Section *owner = section(); owner && key == QLatin1String("chapterSortNumber"))
        owner->sendObjectDidChange();
}

void Chapter::awakeFromFetch()
{
    renumberPages();
}

Chapter *createChapter(Section *section, Chapter *previous, Chapter *next)
{
    ObjectContext *context = section ? section->context() : nullptr;
    if (!context)
        return nullptr;
    auto *chapter = context->insert<Chapter>(EntityName::chapter);
    if (!chapter)
        return nullptr;
    // The section is set before the sort number, so that didStoreChange finds an owner to notify
    // when the number is stored.
    chapter->setSection(section);
    chapter->setChapterSortNumber(
        sortnumbers::between(previous ? std::optional(previous->chapterSortNumber()) : std::nullopt,
                             next ? std::optional(next->chapterSortNumber()) : std::nullopt));
    chapter->setTitle(QStringLiteral("Title"));
    createPage(chapter, nullptr, nullptr);
    return chapter;
}

} // namespace qw
