#pragma once

#include <QString>
#include <QVariant>

namespace qw {

// The value types an attribute can hold. In the generic API a UUID is a QUuid, a Date a QDateTime
// (stored as milliseconds since the epoch, UTC), Binary and Transformable values are QByteArray.
enum class AttributeType { UUID, String, Int16, Int32, Int64, Double, Bool, Date, Binary, Transformable };

// One attribute of an entity. Binary and Transformable values are kept out of the entity's main table
// and loaded on first access, so opening a store never reads them eagerly.
//
//     AttributeDescription("title", AttributeType::String).withDefault(QStringLiteral("Title"))
struct AttributeDescription
{
    AttributeDescription(QString attributeName, AttributeType attributeType)
        : name(std::move(attributeName)), type(attributeType)
    {
    }
    AttributeDescription &withDefault(QVariant value)
    {
        defaultValue = std::move(value);
        return *this;
    }
    AttributeDescription &required()
    {
        optional = false;
        return *this;
    }
    AttributeDescription &inMemoryOnly()
    {
        transient = true;
        return *this;
    }
    AttributeDescription &withIndex()
    {
        indexed = true;
        return *this;
    }
    AttributeDescription &withTransformer(QString transformerName)
    {
        valueTransformerName = std::move(transformerName);
        return *this;
    }

    QString name;
    AttributeType type = AttributeType::String;
    bool optional = true;
    // The value of a newly inserted object (converted to the attribute's type); invalid means absent.
    QVariant defaultValue;
    // Kept in memory only: never stored, and changes to it do not make the context dirty.
    bool transient = false;
    // Keeps an index (in the file and in memory) for fetches by "key == value". UUID attributes only.
    bool indexed = false;
    // Transformable only: the name of the value transformer the model layer decodes the bytes with.
    QString valueTransformerName;

    bool isLazy() const { return type == AttributeType::Binary || type == AttributeType::Transformable; }
};

} // namespace qw
