#include "toc/TableOfContentObject.h"

#include "model/DynamicPageType.h"
#include "model/OwningDocument.h"

namespace qw {

TableOfContentObject::TableOfContentObject(QObject *parent) : TableOfContentObject(nullptr, parent) {}

TableOfContentObject::TableOfContentObject(OwningDocument *document, QObject *parent)
    : QObject(parent), document_(document)
{
}

QMetaObject::Connection TableOfContentObject::onObjectWillChange(const QObject *context,
                                                                 std::function<void()> receiver)
{
    return connect(this, &TableOfContentObject::objectWillChange, context, std::move(receiver));
}

Displayable *TableOfContentObject::nextDisplayable(PageController *pageController)
{
    return displayableAfterTableOfContent(document_, pageController);
}

DisplayableID TableOfContentObject::id() const
{
    return dynamicPageID(DynamicPageType::tableOfContent);
}

} // namespace qw
