#include "model/ModelObject.h"

#include "model/DocumentRegistry.h"

namespace qw {

ModelObject::ModelObject(QString identifierKey) : identifierKey_(std::move(identifierKey)) {}

QUuid ModelObject::identifier() const
{
    if (identifierKey_.isEmpty())
        return {};
    return value(identifierKey_).toUuid();
}

OwningDocument *ModelObject::owningDocument() const
{
    return DocumentRegistry::documentForStoreURL(persistentStoreURL());
}

void ModelObject::awakeFromInsert()
{
    if (!identifierKey_.isEmpty())
        setPrimitiveValue(identifierKey_, QUuid::createUuid());
    didInsert();
}

bool ModelObject::flag(const QString &key) const
{
    const QVariant stored = value(key);
    return stored.typeId() == QMetaType::Bool && stored.toBool();
}

} // namespace qw
