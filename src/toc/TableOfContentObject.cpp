/*
 * Stands for the table of contents as a displayable with a fixed identifier and passes its
 * document's outline changes on as objectDidChange. Construction and setDocument both go through
 * followOutline, which keeps at most one outline connection.
 */
#include "toc/TableOfContentObject.h"

#include "model/DynamicPageType.h"
#include "model/OwningDocument.h"
#include "model/StructureGeneration.h"

namespace qw {

TableOfContentObject::TableOfContentObject(QObject *parent) : TableOfContentObject(nullptr, parent) {}

TableOfContentObject::TableOfContentObject(OwningDocument *document, QObject *parent)
    : QObject(parent), document_(document)
{
    followOutline();
}

void TableOfContentObject::setDocument(OwningDocument *document)
{
    document_ = document;
    followOutline();
}

void TableOfContentObject::followOutline()
{
    // Comes first, so a former document's outline no longer reaches this object. Disconnecting the
    // empty connection of a new object does nothing.
    disconnect(outlineConnection_);
    ObjectContext *context = document_ ? document_->objectContext() : nullptr;
    // Without a counter the object stays unconnected until setDocument is called again.
    if (StructureGeneration *outline = StructureGeneration::counterOf(context))
        outlineConnection_ = connect(outline, &StructureGeneration::outlineChanged, this,
                                     &TableOfContentObject::objectDidChange);
}

QMetaObject::Connection TableOfContentObject::onObjectDidChange(const QObject *context,
                                                                 std::function<void()> receiver)
{
    // Qt drops the connection when `context` is destroyed, so the receiver may use what lives as
    // long as it.
    return connect(this, &TableOfContentObject::objectDidChange, context, std::move(receiver));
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

#include "moc_TableOfContentObject.cpp"
