#include "model/Paragraph.h"

#include "model/DocumentModel.h"
#include "model/Note.h"
#include "model/Page.h"
#include "model/SiblingOrder.h"

namespace qw {

namespace {
const SiblingOrder childOrder(QStringLiteral("paragraphSortNumber"));
} // namespace

Paragraph::Paragraph() : ModelObject(identifierKey()) {}

QString Paragraph::entityName()
{
    return EntityName::paragraph;
}

FetchRequest Paragraph::fetchRequest()
{
    return FetchRequest(entityName());
}

QString Paragraph::title() const
{
    return value(QStringLiteral("title")).toString();
}

void Paragraph::setTitle(const QString &title)
{
    setValue(QStringLiteral("title"), title);
}

void Paragraph::setTextLines(bool textLines)
{
    setValue(QStringLiteral("textLines"), textLines);
}

double Paragraph::paragraphSortNumber() const
{
    return value(QStringLiteral("paragraphSortNumber")).toDouble();
}

void Paragraph::setParagraphSortNumber(double number)
{
    setValue(QStringLiteral("paragraphSortNumber"), number);
}

Page *Paragraph::page() const
{
    return relatedObject<Page>(QStringLiteral("page"));
}

void Paragraph::setPage(Page *page)
{
    setRelatedObject(QStringLiteral("page"), page);
}

Paragraph *Paragraph::parent() const
{
    return relatedObject<Paragraph>(QStringLiteral("parent"));
}

void Paragraph::setParent(Paragraph *parent)
{
    setRelatedObject(QStringLiteral("parent"), parent);
}

Note *Paragraph::note() const
{
    return relatedObject<Note>(QStringLiteral("note"));
}

QList<Paragraph *> Paragraph::children() const
{
    return relatedObjects<Paragraph>(QStringLiteral("children"));
}

QList<Paragraph *> Paragraph::sortedChildren() const
{
    return childOrder.sorted(children());
}

void Paragraph::insertChild(Paragraph *child, qint64 position)
{
    childOrder.insert(sortedChildren(), child, position, [this, child] {
        child->setParent(this);
        child->setPage(nullptr);
    });
}

void Paragraph::moveChild(qint64 from, qint64 to)
{
    childOrder.move(sortedChildren(), from, to);
}

void Paragraph::renumberChildren()
{
    childOrder.renumber(sortedChildren());
}

void Paragraph::awakeFromFetch()
{
    renumberChildren();
}

} // namespace qw
