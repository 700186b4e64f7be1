#pragma once

#include "platform/Error.h"
#include "platform/archive/KeyedArchive.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QRectF>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <variant>

namespace qw {

class EntityDescription;
class ManagedObject;

// The frame that every item archive of the clipboard shares, and the carrying of an object's attribute
// values in it. The stored form is a KeyedArchive (strict, bounded CBOR) whose root holds exactly two
// entries:
//   "attributeValues": attribute name -> value, for the attributes of the object's entity;
//   "identityValues":  string -> string: "entityName" and, for items with a resource file, its path.
// Identifiers, resource file names and relationships never travel. An attribute without a value is left
// out of "attributeValues", and reading clears the attributes the archive leaves out, so the copy has
// exactly the values of the original.
class ItemArchiveFormat
{
public:
    static inline const QString attributeValuesKey = QStringLiteral("attributeValues");
    static inline const QString identityValuesKey = QStringLiteral("identityValues");
    static inline const QString entityNameKey = QStringLiteral("entityName");

    // Items keep their frame within this distance of the origin; larger archived frames are refused.
    static constexpr double maxFrameCoordinate = 1.0e6;

    using IdentityValues = QMap<QString, QString>;

    // The object's attribute values, without `excludedKeys` and without identifier (UUID) attributes;
    // nothing when a value has no archived form.
    static std::optional<KeyedArchive> encodeAttributes(const ManagedObject &object, const QStringList &excludedKeys);

    // Archived values that passed the checks, ready to be set on a new object of the entity.
    struct CheckedAttributes
    {
        // Every carried attribute of the entity: the archived value, or an invalid QVariant (cleared).
        QVariantMap values;
        // Items: whether the entity has a frame, and the archived one.
        bool carriesFrame = false;
        std::optional<QRectF> frame;
    };
    // Checks archived values against the entity before anything is made: only attributes of the entity
    // that are not excluded, not identifiers and not kept in memory only, each with a value of the
    // attribute's type (an item's frame a rectangle of sane size). Nothing when anything is off.
    static std::optional<CheckedAttributes> checkAttributes(const KeyedArchive &values, const EntityDescription &entity,
                                                            const QStringList &excludedKeys);
    // Sets checked values on an object of that entity (the attributes the archive leaves out are cleared).
    static void applyAttributes(const CheckedAttributes &attributes, ManagedObject &object);

    static KeyedArchive root(const KeyedArchive &attributeValues, const IdentityValues &identityValues);

    struct Root
    {
        KeyedArchive attributeValues;
        IdentityValues identityValues;
        // The archived entity name; empty when missing.
        QString entityName() const { return identityValues.value(entityNameKey); }
    };
    enum class ReadFailure {
        unreadable,   // not a strict CBOR map within the limits (the archive could not be opened)
        noRoot,       // readable, but the root is no dictionary of allowed values
        wrongShape,   // the two entries missing, of another shape, or others beside them
    };
    static std::variant<Root, ReadFailure> readRoot(const QByteArray &data);
    // The same for a root that is already an archive (a nested one); never `unreadable`.
    static std::variant<Root, ReadFailure> readRoot(const KeyedArchive &archive);

    // "Tried to decode an object from the wrong class: "<entity name>"."
    static QString wrongClassMessage(const QString &entityName);
    // "The type "<type identifier>" of data can not be read."
    static QString wrongTypeMessage(const QString &typeIdentifier);
    static QString missingContextMessage();
};

} // namespace qw
