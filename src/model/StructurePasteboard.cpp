/*
 * Turns a store object into the encoded URI of its identifier and resolves such bytes back to the
 * live object. Reading takes the receiving document from the current ItemProviderContext and the
 * store from that document, so the context must be set first. Setup and type are checked before
 * the data, and data that cannot be resolved gives error 17 whatever the cause.
 */
#include "model/StructurePasteboard.h"

#include "model/Chapter.h"
#include "model/ItemProviderContext.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "platform/store/ManagedObject.h"

#include <QUrl>

namespace qw {

namespace {

Error pasteboardError(int code, const QString &message)
{
    return customErrorWithDomain(quirewrightErrorDomain, code, message);
}

} // namespace

Error StructurePasteboard::objectNotFoundError()
{
    return pasteboardError(17, QStringLiteral("The object could not be found in the document store."));
}

QStringList StructurePasteboard::typeIdentifiers()
{
    return {Section::typeIdentifier(), Chapter::typeIdentifier(), Page::typeIdentifier(), Paragraph::typeIdentifier()};
}

QByteArray StructurePasteboard::itemProviderData(const ManagedObject &object)
{
    return object.objectID().uriRepresentation().toEncoded();
}

bool StructurePasteboard::namesObjectOfAnotherStore(const QByteArray &data, const ObjectContext &receiving)
{
    if (data.isEmpty() || data.size() > maxDataSize)
        return false;
    // Parsed against the model alone, because objectIDForURI accepts only identifiers of its own
    // store opening and could not tell a foreign URI from a malformed one.
    const std::optional<ObjectID> id = ObjectID::parse(QUrl::fromEncoded(data, QUrl::StrictMode), receiving.model());
    return id && id->storeToken() != receiving.storeToken();
}

Result<ManagedObject *> StructurePasteboard::readObject(const QByteArray &data, const QString &typeIdentifier,
                                                        const QString &expectedTypeIdentifier, const QString &entityName)
{
    OwningDocument *document = ItemProviderContext::current();
    if (!document)
        return pasteboardError(14, QStringLiteral("The item provider context needs to be set before an object can be created."));
    // Compared before the store and the data are looked at, so a valid URI under another class's
    // type still gives 15.
    if (typeIdentifier != expectedTypeIdentifier)
        return pasteboardError(15, QStringLiteral("The type \"%1\" of data can not be read.").arg(typeIdentifier));
    ObjectContext *context = document->objectContext();
    if (!context)
        return pasteboardError(16, QStringLiteral("The store to retrieve the object could not be found."));
    if (data.isEmpty() || data.size() > maxDataSize)
        return objectNotFoundError();
    const QUrl uri = QUrl::fromEncoded(data, QUrl::StrictMode);
    if (!uri.isValid())
        return objectNotFoundError();
    // The strict parser: our scheme, this very store opening, a known entity and a live object.
    const std::optional<ObjectID> id = context->objectIDForURI(uri);
    // The entity is checked on the identifier first: a page's URI offered as a chapter is refused
    // before the object is looked up.
    if (!id || id->entityName() != entityName)
        return objectNotFoundError();
    // The found object's entity is checked again, since objectWithItemProviderData goes on to cast
    // this pointer to T.
    ManagedObject *object = context->existingObject(*id);
    if (!object || object->entityName() != entityName)
        return objectNotFoundError();
    return object;
}

} // namespace qw
