/*
 * Starts the reading order with a displayable that gets a new random identifier per instance and
 * leads on to the first section. With no sections it turns to firstListPage, and a hidden first
 * section is asked for its own successor.
 */
#include "model/TableOfContentObject.h"

#include "model/OwningDocument.h"
#include "model/PageController.h"
#include "model/Section.h"

namespace qw {

TableOfContentObject::TableOfContentObject(OwningDocument *document, QObject *parent)
    : QObject(parent), document_(document), id_(QUuid::createUuid(), DisplayableType::tableOfContentObject)
{
}

QMetaObject::Connection TableOfContentObject::onObjectWillChange(const QObject *context,
                                                                 std::function<void()> receiver)
{
    return connect(this, &TableOfContentObject::objectWillChange, context, std::move(receiver));
}

Displayable *TableOfContentObject::nextDisplayable(PageController *pageController)
{
    // A QPointer holds the document, so this also covers a document that has since been destroyed.
    if (!document_)
        return nullptr;
    const QList<Section *> sections = document_->sortedSections();
    if (sections.isEmpty())
        return firstListPage(pageController);
    Section *first = sections.constFirst();
    return first->hidden() ? first->nextDisplayable(pageController) : first;
}

} // namespace qw
