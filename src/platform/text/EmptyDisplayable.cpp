/*
 * Implements a placeholder that gets a random UUID when constructed, so separate instances have
 * different ids until setId replaces them.
 */
#include "platform/text/EmptyDisplayable.h"

namespace qw {

EmptyDisplayable::EmptyDisplayable(QObject *parent)
    : QObject(parent), id_(QUuid::createUuid(), DisplayableType::none)
{
}

QMetaObject::Connection EmptyDisplayable::onObjectDidChange(const QObject *context, std::function<void()> receiver)
{
    // With context as the receiving object, Qt drops the connection when either object is
    // destroyed.
    return connect(this, &EmptyDisplayable::objectDidChange, context, std::move(receiver));
}

Displayable *EmptyDisplayable::nextDisplayable(PageController *)
{
    return nullptr;
}

Displayable *EmptyDisplayable::previousDisplayable(PageController *)
{
    return nullptr;
}

} // namespace qw

#include "moc_EmptyDisplayable.cpp"
