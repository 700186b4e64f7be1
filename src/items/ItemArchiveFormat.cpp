/*
 * Turns a managed object's attributes into a keyed archive and back, and wraps them with identity
 * texts in a root of two dictionaries. The entity description drives both directions:
 * encodeAttributes() walks its attributes, and checkAttributes() measures incoming keys and types
 * against it. Reading runs through readRoot(), checkAttributes() and applyAttributes() in that
 * order; only the last touches an object, so a caller can reject an archive before creating one.
 * Identifiers and transient attributes are left out when writing and rejected when reading.
 */
#include "items/ItemArchiveFormat.h"

#include "model/ParagraphItem.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"
#include "platform/text/CborReader.h"

#include <QVariantMap>

#include <cmath>
#include <limits>

namespace qw {

namespace {

const QString frameKey = QStringLiteral("frameValue");

// Attributes that never travel whatever the caller excludes: identifiers, and values kept in memory only.
bool neverArchived(const AttributeDescription &attribute)
{
    return attribute.type == AttributeType::UUID || attribute.transient;
}

// An item's frame: the one transformable attribute that travels, as a rectangle.
bool isFrame(const AttributeDescription &attribute)
{
    return attribute.type == AttributeType::Transformable && attribute.name == frameKey;
}

// The static cast in archivedValue() relies on this check. On an object that is no ParagraphItem,
// a frame attribute with a value has no archived form and fails the encoding.
bool isArchivedFrame(const ManagedObject &object, const AttributeDescription &attribute)
{
    return isFrame(attribute) && dynamic_cast<const ParagraphItem *>(&object) != nullptr;
}

// An empty result has two meanings, which encodeAttributes() tells apart with isArchivedFrame():
// an item's frame that cannot be read is skipped, while any other value without an archived form
// fails the whole encoding.
std::optional<ArchiveValue> archivedValue(const ManagedObject &object, const AttributeDescription &attribute,
                                          const QVariant &value)
{
    switch (attribute.type) {
    case AttributeType::String: return ArchiveValue(value.toString());
    case AttributeType::Int16:
    case AttributeType::Int32:
    case AttributeType::Int64: return ArchiveValue(value.toLongLong());
    case AttributeType::Double: return ArchiveValue(value.toDouble());
    case AttributeType::Bool: return ArchiveValue(value.toBool());
    case AttributeType::Date: return ArchiveValue(value.toDateTime());
    case AttributeType::Binary: return ArchiveValue(value.toByteArray());
    case AttributeType::UUID: return std::nullopt;
    case AttributeType::Transformable:
        break;
    }
    if (!isArchivedFrame(object, attribute))
        return std::nullopt;
    // A frame whose stored bytes cannot be read counts as none.
    const std::optional<QRectF> frame = static_cast<const ParagraphItem &>(object).frameValue();
    return frame ? std::optional(ArchiveValue(*frame)) : std::nullopt;
}

// Archived integers arrive as 64 bits, so a narrower attribute needs a range check: 40000 is
// refused for an Int16, whose largest value is 32767, but fits an Int32. An Int64 takes any value.
bool fitsInteger(AttributeType type, qint64 value)
{
    switch (type) {
    case AttributeType::Int16:
        return value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max();
    case AttributeType::Int32:
        return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
    default: return true;
    }
}

bool isSaneFrame(const QRectF &frame)
{
    // A NaN coordinate fails this comparison too, so it is refused without a test of its own.
    const auto sane = [](double coordinate) { return std::abs(coordinate) <= ItemArchiveFormat::maxFrameCoordinate; };
    return sane(frame.x()) && sane(frame.y()) && sane(frame.width()) && sane(frame.height()) && frame.width() >= 0 &&
           frame.height() >= 0;
}

// The value to set for an archived one, checked against the attribute's type; nothing when it does not fit.
std::optional<QVariant> settableValue(const AttributeDescription &attribute, const ArchiveValue &value)
{
    switch (attribute.type) {
    case AttributeType::String:
        if (auto text = value.toString())
            return QVariant(*text);
        return std::nullopt;
    case AttributeType::Int16:
    case AttributeType::Int32:
    case AttributeType::Int64:
        if (auto number = value.toInteger(); number && fitsInteger(attribute.type, *number))
            return QVariant(*number);
        return std::nullopt;
    case AttributeType::Double:
        if (auto number = value.toReal())
            return QVariant(*number);
        // An integer also fits a Double attribute, 3 becoming 3.0, so a number archived in whole
        // form is not refused.
        if (auto number = value.toInteger())
            return QVariant(double(*number));
        return std::nullopt;
    case AttributeType::Bool:
        if (auto flag = value.toBool())
            return QVariant(*flag);
        return std::nullopt;
    case AttributeType::Date:
        if (auto date = value.toDate())
            return QVariant(*date);
        return std::nullopt;
    case AttributeType::Binary:
        if (auto bytes = value.toBytes())
            return QVariant(*bytes);
        return std::nullopt;
    case AttributeType::UUID:
    case AttributeType::Transformable:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<KeyedArchive> ItemArchiveFormat::encodeAttributes(const ManagedObject &object,
                                                                const QStringList &excludedKeys)
{
    const EntityDescription *entity = object.entity();
    if (!entity)
        return std::nullopt;
    KeyedArchive values;
    for (const AttributeDescription &attribute : entity->attributes()) {
        if (neverArchived(attribute) || excludedKeys.contains(attribute.name))
            continue;
        const QVariant value = object.value(attribute.name);
        // An attribute without a value is left out, and checkAttributes() reads its absence as
        // null, so the two must change together.
        if (!value.isValid())
            continue;
        const std::optional<ArchiveValue> archived = archivedValue(object, attribute, value);
        if (archived)
            values.setValue(attribute.name, *archived);
        else if (!isArchivedFrame(object, attribute))
            return std::nullopt;
    }
    return values;
}

// Nothing is set on an object here. The first key that is unknown, excluded, never archived or of
// the wrong type refuses the whole archive, and the caller gets no partial set.
std::optional<ItemArchiveFormat::CheckedAttributes>
ItemArchiveFormat::checkAttributes(const KeyedArchive &values, const EntityDescription &entity, const QStringList &excludedKeys)
{
    CheckedAttributes checked;
    for (const QString &key : values.keys()) {
        const AttributeDescription *attribute = entity.attribute(key);
        if (!attribute || neverArchived(*attribute) || excludedKeys.contains(key))
            return std::nullopt;
        const ArchiveValue value = *values.value(key);
        if (isFrame(*attribute)) {
            // The frame is kept apart from the other values because applyAttributes() sets it
            // through setFrameValue() rather than by key.
            checked.frame = value.toRect();
            if (!checked.frame || !isSaneFrame(*checked.frame))
                return std::nullopt;
            continue;
        }
        const std::optional<QVariant> settable = settableValue(*attribute, value);
        if (!settable)
            return std::nullopt;
        checked.values.insert(key, *settable);
    }
    // What the archive leaves out had no value in the original.
    for (const AttributeDescription &attribute : entity.attributes()) {
        if (neverArchived(attribute) || excludedKeys.contains(attribute.name))
            continue;
        // carriesFrame is set whether or not a frame was archived: with none, `frame` stays empty
        // and applyAttributes() passes that on, so the new item does not keep a default. Other
        // missing attributes become null in the same way: if 3 of 5 were archived, `values` ends
        // with 5 entries, two of them null.
        if (isFrame(attribute))
            checked.carriesFrame = true;
        else if (!checked.values.contains(attribute.name))
            checked.values.insert(attribute.name, QVariant());
    }
    return checked;
}

void ItemArchiveFormat::applyAttributes(const CheckedAttributes &attributes, ManagedObject &object)
{
    object.setValuesForKeys(attributes.values);
    // Without carriesFrame the entity has no travelling frame, so the item's own is left alone.
    if (auto *item = dynamic_cast<ParagraphItem *>(&object); item && attributes.carriesFrame)
        item->setFrameValue(attributes.frame);
}

KeyedArchive ItemArchiveFormat::root(const KeyedArchive &attributeValues, const IdentityValues &identityValues)
{
    KeyedArchive identity;
    for (auto entry = identityValues.cbegin(); entry != identityValues.cend(); ++entry)
        identity.setValue(entry.key(), ArchiveValue(entry.value()));
    KeyedArchive archive;
    archive.setValue(attributeValuesKey, ArchiveValue(attributeValues));
    archive.setValue(identityValuesKey, ArchiveValue(identity));
    return archive;
}

std::variant<ItemArchiveFormat::Root, ItemArchiveFormat::ReadFailure> ItemArchiveFormat::readRoot(const QByteArray &data)
{
    const std::optional<QCborValue> cbor = readCbor(data, KeyedArchive::defaultLimits());
    // Data that the CBOR reader rejects is unreadable; CBOR that is no map, or a map that
    // KeyedArchive does not accept, has no root. Only an accepted archive goes on to the other
    // overload, which checks its shape.
    if (!cbor)
        return ReadFailure::unreadable;
    if (!cbor->isMap())
        return ReadFailure::noRoot;
    const std::optional<KeyedArchive> archive = KeyedArchive::fromCborMap(cbor->toMap());
    if (!archive)
        return ReadFailure::noRoot;
    return readRoot(*archive);
}

std::variant<ItemArchiveFormat::Root, ItemArchiveFormat::ReadFailure> ItemArchiveFormat::readRoot(const KeyedArchive &archive)
{
    // The count and the two lookups below together rule out extra keys at the top level: three
    // entries fail even when both expected ones are there.
    if (archive.keys().size() != 2)
        return ReadFailure::wrongShape;
    const std::optional<KeyedArchive> attributeValues = archive.archive(attributeValuesKey);
    const std::optional<KeyedArchive> identity = archive.archive(identityValuesKey);
    if (!attributeValues || !identity)
        return ReadFailure::wrongShape;
    Root root{*attributeValues, {}};
    for (const QString &key : identity->keys()) {
        // Identity values are texts throughout, as root() writes them, and one of another type
        // fails the read. Which keys may appear is left to the caller.
        const std::optional<QString> text = identity->string(key);
        if (!text)
            return ReadFailure::wrongShape;
        root.identityValues.insert(key, *text);
    }
    return root;
}

QString ItemArchiveFormat::wrongClassMessage(const QString &entityName)
{
    return QStringLiteral("Tried to decode an object from the wrong class: \"%1\".").arg(entityName);
}

QString ItemArchiveFormat::wrongTypeMessage(const QString &typeIdentifier)
{
    return QStringLiteral("The type \"%1\" of data can not be read.").arg(typeIdentifier);
}

QString ItemArchiveFormat::missingContextMessage()
{
    return QStringLiteral("The item provider context needs to be set before an object can be created.");
}

} // namespace qw
