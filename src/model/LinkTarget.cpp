#include "model/LinkTarget.h"

#include "model/Chapter.h"
#include "model/DocumentChanges.h"
#include "model/DynamicPageType.h"
#include "model/Link.h"
#include "model/LinkTargetListProtocol.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "model/Section.h"

namespace qw {

qint64 LinkTarget::characterIndex() const
{
    return value(QStringLiteral("characterIndex")).toLongLong();
}

void LinkTarget::setCharacterIndex(qint64 index)
{
    setValue(QStringLiteral("characterIndex"), index);
}

QString LinkTarget::name() const
{
    return value(QStringLiteral("name")).toString();
}

void LinkTarget::setName(const QString &name)
{
    setValue(QStringLiteral("name"), name);
}

Paragraph *LinkTarget::paragraph() const
{
    return relatedObject<Paragraph>(QStringLiteral("paragraph"));
}

void LinkTarget::setParagraph(Paragraph *paragraph)
{
    setRelatedObject(QStringLiteral("paragraph"), paragraph);
}

QList<Link *> LinkTarget::links() const
{
    return relatedObjects<Link>(QStringLiteral("links"));
}

qint64 LinkTarget::number() const
{
    const OwningDocument *document = owningDocument();
    const PageController *pageController = document ? document->pageController() : nullptr;
    if (!pageController)
        return 0;
    auto *list = dynamic_cast<LinkTargetListProtocol *>(pageController->dynamicPage(DynamicPageType::listOfLinkTargets));
    if (!list)
        return 0;
    return list->numberOf(this);
}

qint64 LinkTarget::sectionNumber() const
{
    const Paragraph *holder = paragraph();
    const Page *page = holder ? holder->rootParagraph()->page() : nullptr;
    const Chapter *chapter = page ? page->chapter() : nullptr;
    const Section *section = chapter ? chapter->section() : nullptr;
    return section ? section->number() : 0;
}

QString LinkTarget::textExcerpt() const
{
    const Paragraph *holder = paragraph();
    const std::optional<AttributedString> text = holder ? holder->text() : std::nullopt;
    if (!text || text->isEmpty())
        return {};
    const qint64 length = text->length();
    const qint64 index = characterIndex();
    // The excerpt ends before the text's last character. An index that has left the text (which the text
    // system does not let happen) gives an empty excerpt rather than a read outside it.
    const qint64 end = std::clamp<qint64>(index + excerptRadius, 0, length - 1);
    const qint64 start = std::clamp<qint64>(index - excerptRadius, 0, end);
    QString excerpt = text->string().mid(start, end - start);
    excerpt.replace(QLatin1Char('\r'), QLatin1Char(' '));
    excerpt.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("...") + excerpt + QStringLiteral("...");
}

void LinkTarget::show(OwningDocument *document)
{
    Paragraph *holder = paragraph();
    PageController *pageController = document ? document->pageController() : nullptr;
    if (!holder || !pageController)
        return;
    holder->setFocusedLinkTarget(this);
    pageController->setDisplayedObjectID(holder->id());
}

void LinkTarget::didStoreChange(const QString &key)
{
    // A deleted anchor's paragraph is taken apart or put back as part of its deletion or restoration,
    // which announces itself. A move lets the old paragraph go before it sets the new one: the second
    // write announces it.
    if (key == QLatin1String("paragraph") && !isDeleted() && paragraph())
        DocumentChanges::announce(context(), &DocumentChanges::linkTargetsChanged);
}

void LinkTarget::didStoreLifeChange(ObjectContext *context)
{
    DocumentChanges::announce(context, &DocumentChanges::linkTargetsChanged);
}

const FetchRequest &linkTargetsByNameFetchRequest()
{
    static const FetchRequest request = LinkTarget::fetchRequest().sortBy(QStringLiteral("name"));
    return request;
}

LinkTarget *createLinkTarget(Paragraph *paragraph, qint64 characterIndex, const QString &name)
{
    ObjectContext *context = paragraph ? paragraph->context() : nullptr;
    if (!context)
        return nullptr;
    auto *linkTarget = context->insert<LinkTarget>(EntityName::linkTarget);
    if (!linkTarget)
        return nullptr;
    linkTarget->setCharacterIndex(characterIndex);
    linkTarget->setName(name);
    // Given to its paragraph last: that announces the new anchor, which is then whole.
    linkTarget->setParagraph(paragraph);
    return linkTarget;
}

} // namespace qw
