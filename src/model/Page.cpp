/*
 * Keeps a page's title, sort number and relations as values of a store object, and derives from
 * them its paragraph order, its numbers and its neighbours in reading order. Siblings are ordered
 * by fractional sort numbers, and positions are worked out from the sorted lists on demand. Page
 * numbers build on the page before or on the chapter, and are cached against the structure
 * generation of the context. PageController walks the document through nextDisplayable and
 * previousDisplayable, which leave the chapter when its pages run out.
 */
#include "model/Page.h"

#include "model/Chapter.h"
#include "model/DocumentModel.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/SiblingOrder.h"
#include "model/SortNumbers.h"
#include "model/StructureGeneration.h"
#include "platform/store/ObjectChangeNotifier.h"

namespace qw {

namespace {
const SiblingOrder paragraphOrder(QStringLiteral("paragraphSortNumber"));
} // namespace

Page::Page() : ModelObject(identifierKey()) {}

QString Page::entityName()
{
    return EntityName::page;
}

FetchRequest Page::fetchRequest()
{
    return FetchRequest(entityName());
}

QString Page::title() const
{
    return value(QStringLiteral("title")).toString();
}

void Page::setTitle(const QString &title)
{
    setValue(QStringLiteral("title"), title);
}

double Page::pageSortNumber() const
{
    return value(QStringLiteral("pageSortNumber")).toDouble();
}

void Page::setPageSortNumber(double number)
{
    setValue(QStringLiteral("pageSortNumber"), number);
}

Chapter *Page::chapter() const
{
    return relatedObject<Chapter>(QStringLiteral("chapter"));
}

void Page::setChapter(Chapter *chapter)
{
    setRelatedObject(QStringLiteral("chapter"), chapter);
}

QList<Paragraph *> Page::paragraphs() const
{
    return relatedObjects<Paragraph>(QStringLiteral("paragraphs"));
}

QList<Paragraph *> Page::sortedParagraphs() const
{
    return paragraphOrder.sorted(paragraphs());
}

Paragraph *Page::firstParagraph() const
{
    const QList<Paragraph *> sorted = sortedParagraphs();
    return sorted.isEmpty() ? nullptr : sorted.constFirst();
}

Paragraph *Page::lastParagraph() const
{
    const QList<Paragraph *> sorted = sortedParagraphs();
    return sorted.isEmpty() ? nullptr : sorted.constLast();
}

void Page::insertParagraph(Paragraph *paragraph, qint64 position)
{
    // The sorted list is taken before the callback can run, so it shows the page as it was before
    // the paragraph was attached. Clearing the parent is what makes a former sub-paragraph
    // top-level.
    paragraphOrder.insert(sortedParagraphs(), paragraph, position, [this, paragraph] {
        paragraph->setPage(this);
        paragraph->setParent(nullptr);
    });
}

void Page::moveParagraph(qint64 from, qint64 to)
{
    paragraphOrder.move(sortedParagraphs(), from, to);
}

void Page::renumberParagraphs()
{
    paragraphOrder.renumber(paragraphs());
}

Page *Page::nextPageInChapter() const
{
    const Chapter *owner = chapter();
    if (!owner)
        return nullptr;
    const QList<Page *> pages = owner->sortedPages();
    const qsizetype index = pages.indexOf(this);
    // The test for index >= 0 matters: a page missing from the list has index -1, and -1 + 1 would
    // otherwise pick the first page as its successor.
    return index >= 0 && index + 1 < pages.size() ? pages[index + 1] : nullptr;
}

Page *Page::previousPageInChapter() const
{
    const Chapter *owner = chapter();
    if (!owner)
        return nullptr;
    const QList<Page *> pages = owner->sortedPages();
    const qsizetype index = pages.indexOf(this);
    return index > 0 ? pages[index - 1] : nullptr;
}

QMetaObject::Connection Page::onObjectDidChange(const QObject *context, std::function<void()> receiver)
{
    return QObject::connect(changeNotifier(), &ObjectChangeNotifier::objectDidChange, context, std::move(receiver));
}

DisplayableID Page::id() const
{
    if (!id_)
        id_ = DisplayableID(uuid(), DisplayableType::page);
    return *id_;
}

qint64 Page::number() const
{
    const Chapter *owner = chapter();
    if (!owner)
        return 1;
    const qsizetype index = owner->sortedPages().indexOf(this);
    // Both the first page (index 0) and a page missing from the list (-1) answer 1.
    return index > 0 ? index + 1 : 1;
}

qint64 Page::pageNumber() const
{
    // The count recurses towards the start of the chapter, each page asking the one before it
    // through that page's own cache. With a chapter on page 4, its first page is 5 and its third
    // is 7.
    return pageNumberCache_.value([this]() -> qint64 {
        if (const Page *previous = previousPageInChapter())
            return previous->pageNumber() + 1;
        if (const Chapter *owner = chapter())
            return owner->pageNumber() + 1;
        return 1;
    }, StructureGeneration::of(context()));
}

Displayable *Page::nextDisplayable(PageController *pageController)
{
    if (Page *next = nextPageInChapter())
        return next;
    if (const Chapter *owner = chapter()) {
        // A hidden chapter or section has no page of its own to show, so the walk continues from
        // it to whatever follows it. The order is next page, next chapter, next section, then the
        // list pages; a page without a chapter goes straight to the lists.
        if (Chapter *next = owner->nextChapterInSection())
            return next->hidden() ? next->nextDisplayable(pageController) : next;
        if (const Section *section = owner->section()) {
            if (Section *next = section->nextSection())
                return next->hidden() ? next->nextDisplayable(pageController) : next;
        }
    }
    return firstListPage(pageController);
}

Displayable *Page::previousDisplayable(PageController *pageController)
{
    if (Page *previous = previousPageInChapter())
        return previous;
    Chapter *owner = chapter();
    if (!owner)
        return nullptr;
    // Going back from the first page leads to the chapter's own page, unless that is hidden.
    return owner->hidden() ? owner->previousDisplayable(pageController) : owner;
}

void Page::didInsert()
{
    // Overwrites without testing id_, so an identifier cached before the insertion gives way to
    // one made from the present uuid.
    id_ = DisplayableID(uuid(), DisplayableType::page);
}

void Page::didStoreChange(const QString &key)
{
    if (Chapter *owner = chapter(); owner && key == QLatin1String("pageSortNumber"))
        owner->sendObjectDidChange();
}

void Page::awakeFromFetch()
{
    renumberParagraphs();
}

Page *createPage(Chapter *chapter, Page *previous, Page *next)
{
    ObjectContext *context = chapter ? chapter->context() : nullptr;
    if (!context)
        return nullptr;
    auto *page = context->insert<Page>(EntityName::page);
    if (!page)
        return nullptr;
    // The chapter is set before the sort number, because didStoreChange announces a new sort
    // number only to a chapter it can find. Between neighbours at 1.0 and 2.0 the page gets 1.5;
    // after a last page at 2.0 it gets 3.0.
    page->setChapter(chapter);
    page->setPageSortNumber(sortnumbers::between(previous ? std::optional(previous->pageSortNumber()) : std::nullopt,
                                                 next ? std::optional(next->pageSortNumber()) : std::nullopt));
    page->setTitle(QStringLiteral("Title"));
    // The first paragraph numbers from 1, so a paragraph put before it later gets a number of its own.
    if (Paragraph *first = createParagraphOnPage(page))
        first->setParagraphSortNumber(1.0);
    return page;
}

} // namespace qw
