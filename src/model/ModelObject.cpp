/*
 * Keeps the entity's identifier attribute as a one-byte key, turned into the attribute's name
 * again for each read or write. Insertion stores a new UUID under that name and then hands over to
 * didInsert. The owning document is looked up by store URL at every call, and nothing of it is
 * cached here.
 */
#include "model/ModelObject.h"

#include "model/DocumentRegistry.h"
#include "model/OwningDocument.h"

namespace qw {

ModelObject::ModelObject(QString identifierKey) : identifierKey_(identifierKeyNamed(identifierKey)) {}

ModelObject::IdentifierKey ModelObject::identifierKeyNamed(const QString &name)
{
    if (name.isEmpty())
        return IdentifierKey::none;
    if (name == nameOf(IdentifierKey::uuid))
        return IdentifierKey::uuid;
    // A further attribute name needs its own enum value, a test here and a case in nameOf.
    Q_ASSERT(name == nameOf(IdentifierKey::id));
    return IdentifierKey::id;
}

const QString &ModelObject::nameOf(IdentifierKey key)
{
    static const QString none;
    static const QString uuid = QStringLiteral("uuid");
    static const QString id = QStringLiteral("id");
    switch (key) {
    case IdentifierKey::uuid:
        return uuid;
    case IdentifierKey::id:
        return id;
    case IdentifierKey::none:
        break;
    }
    return none;
}

QUuid ModelObject::identifier() const
{
    if (identifierKey_ == IdentifierKey::none)
        return {};
    return value(nameOf(identifierKey_)).toUuid();
}

OwningDocument *ModelObject::owningDocument() const
{
    return DocumentRegistry::documentForStoreURL(persistentStoreURL());
}

bool ModelObject::isEditable() const
{
    // An object with no open document counts as editable.
    const OwningDocument *document = owningDocument();
    return !(document && document->isReadOnly());
}

void ModelObject::awakeFromInsert()
{
    if (identifierKey_ != IdentifierKey::none)
        setPrimitiveValue(nameOf(identifierKey_), QUuid::createUuid());
    didInsert();
}

bool ModelObject::flag(const QString &key) const
{
    const QVariant stored = value(key);
    // The type is tested first because QVariant would also convert a number such as 1 to true.
    return stored.typeId() == QMetaType::Bool && stored.toBool();
}

} // namespace qw
