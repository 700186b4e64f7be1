#include "lists/ListOfLinkTargetsObject.h"

#include "lists/ListPageWalk.h"
#include "model/Chapter.h"
#include "model/DocumentChanges.h"
#include "model/LinkTarget.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/StructureGeneration.h"
#include "platform/store/ObjectContext.h"

#include <tuple>

namespace qw {

namespace {

// Places anchors in document order. Positions of paragraphs in their page's paragraph tree (pre-order) and
// numbers of sections are computed once per sort.
class AnchorOrder
{
public:
    using Key = std::tuple<qint64, qint64, qint64, qint64, qint64>;

    explicit AnchorOrder(const OwningDocument *document) : document_(document)
    {
        const QList<Section *> sections = document->sortedSections();
        for (qsizetype index = 0; index < sections.size(); ++index)
            sectionNumbers_.insert(sections[index], index + 1);
    }

    // Section number, chapter number, page number, 1-based pre-order position of the paragraph on its page,
    // character index; 0 for every part that cannot be reached.
    Key key(const LinkTarget *anchor)
    {
        const Paragraph *paragraph = anchor->paragraph();
        const Page *page = paragraph ? paragraph->rootParagraph()->page() : nullptr;
        const Chapter *chapter = page ? page->chapter() : nullptr;
        const Section *section = chapter ? chapter->section() : nullptr;
        return {section ? sectionNumbers_.value(section) : 0, chapter ? document_->chapterNumber(chapter) : 0,
                page ? page->pageNumber() : 0, page ? preorderPosition(page, paragraph) : 0, anchor->characterIndex()};
    }

private:
    qint64 preorderPosition(const Page *page, const Paragraph *paragraph)
    {
        auto positions = preorder_.find(page);
        if (positions == preorder_.end()) {
            QHash<const Paragraph *, qint64> walked;
            for (const Paragraph *root : page->sortedParagraphs())
                walk(root, walked);
            positions = preorder_.insert(page, walked);
        }
        return positions->value(paragraph);
    }

    static void walk(const Paragraph *paragraph, QHash<const Paragraph *, qint64> &positions)
    {
        // The tree refuses cycles, but a damaged store is not trusted to keep that promise.
        if (positions.contains(paragraph))
            return;
        positions.insert(paragraph, positions.size() + 1);
        for (const Paragraph *child : paragraph->sortedChildren())
            walk(child, positions);
    }

    // Asked for chapter numbers directly: a chapter would look its document up by its store for each anchor.
    const OwningDocument *document_;
    QHash<const Section *, qint64> sectionNumbers_;
    QHash<const Page *, QHash<const Paragraph *, qint64>> preorder_;
};

} // namespace

ListOfLinkTargetsObject::ListOfLinkTargetsObject(OwningDocument *document, QObject *parent)
    : QObject(parent), document_(document)
{
    DocumentChanges *changes = document ? DocumentChanges::of(document->objectContext()) : nullptr;
    if (!changes)
        return;
    const auto dropOrder = [this] {
        linkTargetIDs_.reset();
        numbersChangeCount_.reset();
        entryCountChangeCount_.reset();
        emit objectDidChange();
    };
    connect(changes, &DocumentChanges::linkTargetsChanged, this, dropOrder);
    // The anchors are ordered and numbered by their pages: sections, chapters and pages added, moved or
    // deleted give them another order and other numbers.
    connect(StructureGeneration::counterOf(document->objectContext()), &StructureGeneration::outlineChanged, this, dropOrder);
}

ListOfLinkTargetsObject::~ListOfLinkTargetsObject() = default;

QList<LinkTarget *> ListOfLinkTargetsObject::linkTargets()
{
    ObjectContext *context = document_ ? document_->objectContext() : nullptr;
    if (!context)
        return {};
    if (linkTargetIDs_)
        return liveLinkTargets();
    Result<QList<LinkTarget *>> fetched = context->fetch<LinkTarget>(LinkTarget::fetchRequest());
    if (!fetched)
        return {};
    AnchorOrder order(document_);
    std::vector<std::pair<AnchorOrder::Key, LinkTarget *>> keyed;
    keyed.reserve(size_t(fetched->size()));
    for (LinkTarget *anchor : std::as_const(*fetched))
        keyed.emplace_back(order.key(anchor), anchor);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<LinkTarget *> sorted;
    QList<ObjectID> ids;
    sorted.reserve(qsizetype(keyed.size()));
    ids.reserve(qsizetype(keyed.size()));
    for (const auto &[key, anchor] : keyed) {
        sorted.append(anchor);
        ids.append(anchor->objectID());
    }
    linkTargetIDs_ = ids;
    return sorted;
}

qint64 ListOfLinkTargetsObject::numberOf(const LinkTarget *anchor)
{
    ObjectContext *context = document_ ? document_->objectContext() : nullptr;
    if (!context) {
        numbers_.clear();
        numbersChangeCount_.reset();
        return 0;
    }
    if (numbersChangeCount_ != context->changeCount() || !linkTargetIDs_) {
        const QList<LinkTarget *> anchors = linkTargets();
        numbers_.clear();
        numbers_.reserve(anchors.size());
        for (qsizetype index = 0; index < anchors.size(); ++index)
            numbers_.insert(anchors[index], index + 1);
        numbersChangeCount_ = context->changeCount();
    }
    return numbers_.value(anchor, 0);
}

QList<LinkTarget *> ListOfLinkTargetsObject::liveLinkTargets() const
{
    ObjectContext *context = document_ ? document_->objectContext() : nullptr;
    QList<LinkTarget *> anchors;
    if (!context || !linkTargetIDs_)
        return anchors;
    for (const ObjectID &id : *linkTargetIDs_) {
        if (auto *anchor = dynamic_cast<LinkTarget *>(context->existingObject(id)))
            anchors.append(anchor);
    }
    return anchors;
}

qint64 ListOfLinkTargetsObject::numberOfEntries() const
{
    // Counts only anchors that still exist, so a deleted anchor cannot keep the page in the reading order;
    // read from the kept numbers, which hold exactly those, while an order is kept.
    ObjectContext *context = document_ ? document_->objectContext() : nullptr;
    if (!context)
        return 0;
    if (linkTargetIDs_) {
        auto *list = const_cast<ListOfLinkTargetsObject *>(this);
        list->numberOf(nullptr);
        return list->numbers_.size();
    }
    // Without one, the anchors are counted, not ordered: every list page asks this of the lists after it
    // for the last page number, and showing the list of figures need not sort every anchor.
    if (entryCountChangeCount_ != context->changeCount()) {
        Result<QList<LinkTarget *>> fetched = context->fetch<LinkTarget>(LinkTarget::fetchRequest());
        entryCount_ = fetched ? fetched->size() : 0;
        entryCountChangeCount_ = context->changeCount();
    }
    return entryCount_;
}

Displayable *ListOfLinkTargetsObject::lastContentDisplayable() const
{
    return listpagewalk::lastContentDisplayable(document_);
}

QMetaObject::Connection ListOfLinkTargetsObject::onObjectDidChange(const QObject *context,
                                                                    std::function<void()> receiver)
{
    return connect(this, &ListOfLinkTargetsObject::objectDidChange, context, std::move(receiver));
}

Displayable *ListOfLinkTargetsObject::nextDisplayable(PageController *pageController)
{
    return listpagewalk::nextListWithEntries(pageController, DynamicPageType::listOfLinkTargets);
}

Displayable *ListOfLinkTargetsObject::previousDisplayable(PageController *pageController)
{
    if (Displayable *list = listpagewalk::previousListWithEntries(pageController, DynamicPageType::listOfLinkTargets))
        return list;
    return lastContentDisplayable();
}

qint64 ListOfLinkTargetsObject::pageNumber() const
{
    PageController *pageController = document_ ? document_->pageController() : nullptr;
    if (!pageController)
        return 1;
    return listpagewalk::pageNumberAfter(const_cast<ListOfLinkTargetsObject *>(this)->previousDisplayable(pageController));
}

} // namespace qw

#include "moc_ListOfLinkTargetsObject.cpp"
