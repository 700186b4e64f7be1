#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include <QString>
#include <QUuid>

namespace qw {

class OwningDocument;

// The base of every entity class of a document. On insertion an object gets a fresh identifier (written
// without change notices, as part of the insertion) in its identifier attribute, "uuid" for what can be
// shown or navigated to (and notes), "id" for everything else; DocumentProperties has none. The context's
// one store is the object's store from its insertion on.
class ModelObject : public ManagedObject
{
public:
    // The identifier attribute's value; null when the entity has none or the object is deleted.
    QUuid identifier() const;

    // The open document whose store holds the object (through the registry of open documents), or null
    // when the object has no store or no open document has that store.
    OwningDocument *owningDocument() const;
    // False when the object's document is read-only (OwningDocument::isReadOnly): the views that show the
    // object leave it as it is, and no edit may change it.
    bool isEditable() const;

protected:
    // `identifierKey` is "uuid", "id", or empty for an entity without an identifier.
    explicit ModelObject(QString identifierKey);

    void awakeFromInsert() override;
    // What a kind adds to its insertion, after its identifier was written.
    virtual void didInsert() {}

    // A Bool attribute that reads false when absent or not a boolean.
    bool flag(const QString &key) const;

private:
    // Which identifier attribute the entity has; one byte rather than the name, as a document holds many
    // objects.
    enum class IdentifierKey : quint8 { none, uuid, id };
    static IdentifierKey identifierKeyNamed(const QString &name);
    static const QString &nameOf(IdentifierKey key);

    IdentifierKey identifierKey_;
};

// The object of class T whose identifier is `id`, through the "uuid == %@" or "id == %@" fetch; null when
// none is live in the context.
template<typename T>
T *findObject(const ObjectContext &context, const QUuid &id)
{
    if (id.isNull())
        return nullptr;
    Result<QList<T *>> found =
        context.fetch<T>(FetchRequest(T::entityName()).whereEqual(T::identifierKey(), id).limit(1));
    if (!found || found->isEmpty())
        return nullptr;
    return found->constFirst();
}

} // namespace qw
