#include "model/ItemProviderContext.h"

#include "model/OwningDocument.h"

namespace qw {

namespace {

// A guarded pointer: a document destroyed while a guard is alive reads as absent, never dangling.
QPointer<OwningDocument> &receivingDocument()
{
    static QPointer<OwningDocument> document;
    return document;
}

} // namespace

ItemProviderContext::ItemProviderContext(OwningDocument *document) : previous_(receivingDocument())
{
    receivingDocument() = document;
}

ItemProviderContext::~ItemProviderContext()
{
    receivingDocument() = previous_;
}

OwningDocument *ItemProviderContext::current()
{
    return receivingDocument();
}

} // namespace qw
