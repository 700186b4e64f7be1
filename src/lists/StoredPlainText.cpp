/*
 * Pulls the plain characters out of a stored CBOR value with a streaming reader, going no further
 * than the string it wants. The envelope's keys are checked in order, then the payload map is
 * walked up to its string. Each helper takes the reader at the value to read and, on success,
 * readText and readInteger leave it at the next one. An empty optional from any of them ends the
 * quick read, and the holder's own text is used instead.
 */
#include "lists/StoredPlainText.h"

#include "model/ModelObject.h"
#include "model/ParagraphProtocol.h"
#include "platform/text/TextValueCoding.h"

#include <QCborStreamReader>

namespace qw {

namespace {

std::optional<QString> readText(QCborStreamReader &reader)
{
    if (!reader.isString())
        return std::nullopt;
    // CBOR may split a string into chunks, so they are joined until EndOfString, which also moves
    // the reader past the string. An error midway discards what was gathered.
    QString text;
    QCborStreamReader::StringResult<QString> chunk = reader.readString();
    while (chunk.status == QCborStreamReader::Ok) {
        text += chunk.data;
        chunk = reader.readString();
    }
    return chunk.status == QCborStreamReader::EndOfString ? std::optional(text) : std::nullopt;
}

std::optional<qint64> readInteger(QCborStreamReader &reader)
{
    if (!reader.isInteger())
        return std::nullopt;
    const qint64 value = reader.toInteger();
    // toInteger does not advance the reader; without this step the number would be read again as
    // the next key.
    reader.next();
    return value;
}

// The "string" entry of the attributed-string payload map.
std::optional<QString> readPayloadString(QCborStreamReader &reader)
{
    if (!reader.isMap() || !reader.enterContainer())
        return std::nullopt;
    while (reader.hasNext()) {
        const std::optional<QString> key = readText(reader);
        if (!key)
            return std::nullopt;
        if (*key == QLatin1String("string"))
            return readText(reader);
        // Steps over the whole value of another key, nested containers included.
        if (!reader.next())
            return std::nullopt;
    }
    return std::nullopt;
}

// {"format": 1, "type": "AttributedString", "value": {"string": ..., ...}}, the first two before the value.
std::optional<QString> readEnvelope(const QByteArray &bytes)
{
    QCborStreamReader reader(bytes);
    if (!reader.isMap() || !reader.enterContainer())
        return std::nullopt;
    bool formatChecked = false;
    bool typeChecked = false;
    while (reader.hasNext()) {
        const std::optional<QString> key = readText(reader);
        if (!key)
            return std::nullopt;
        if (*key == QLatin1String("format")) {
            // A value of another type gives an empty optional, which compares unequal and leaves
            // the check false.
            formatChecked = readInteger(reader) == TextValueCoding::formatVersion;
        } else if (*key == QLatin1String("type")) {
            typeChecked = readText(reader) == QLatin1String(TextValueCoding::TypeName::attributedString);
        } else if (*key == QLatin1String("value")) {
            return formatChecked && typeChecked ? readPayloadString(reader) : std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> storedPlainText(const ParagraphProtocol &holder)
{
    if (const auto *object = dynamic_cast<const ModelObject *>(&holder)) {
        const QVariant stored = object->value(QStringLiteral("text"));
        if (stored.typeId() == QMetaType::QByteArray) {
            // An empty stored string still counts as text and is returned here; only a failed read
            // goes on to holder.text().
            if (std::optional<QString> text = readEnvelope(stored.toByteArray()))
                return text;
        }
    }
    const std::optional<AttributedString> text = holder.text();
    return text ? std::optional(text->string()) : std::nullopt;
}

} // namespace qw
