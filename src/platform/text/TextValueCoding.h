#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/GeometryValue.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextAttributes.h"

#include <QByteArray>
#include <QCborValue>
#include <QString>

#include <optional>

namespace qw {

// The stored form of the rich-text values: CBOR. A stored value is a map with exactly three entries,
//   {"format": <format>, "type": "<type name>", "value": <payload>}
// and the payloads are documented beside each encoder in TextValueCoding.cpp. Decoders are strict: every
// key known, every type checked, counts and sizes bounded; anything else gives nothing.
namespace TextValueCoding {

// The format of every stored value but attributed strings.
inline constexpr int formatVersion = 1;
// Attributed strings are written in the compact format: each distinct set of attributes once, paragraph
// styles apart from them, values equal to their defaults left out, numbers in the smallest floating-point
// width that holds them exactly. Their first format (formatVersion) is still read.
inline constexpr int compactTextFormat = 2;

namespace TypeName {
inline constexpr auto color = "Color";
inline constexpr auto font = "Font";
inline constexpr auto paragraphStyle = "ParagraphStyle";
inline constexpr auto geometryValue = "GeometryValue";
inline constexpr auto attributedString = "AttributedString";
inline constexpr auto textAttributes = "TextAttributes";
} // namespace TypeName

// Bounds of the decoders beyond those of the CBOR reader.
inline constexpr int maxTabStops = 1000;
inline constexpr int maxTextBlocks = 64;
inline constexpr double maxLength = 1.0e7; // points: any length, size or position
inline constexpr int maxTableIndex = 1'000'000;

// A stored value opened but not yet decoded.
struct Envelope
{
    qint64 format = 0;
    QString type;
    QCborValue value;
};

QByteArray seal(const QString &typeName, const QCborValue &payload, int format = formatVersion);
// The envelope of bytes that are a stored value of any type and format; nothing for other bytes.
std::optional<Envelope> open(const QByteArray &data);

QCborValue encode(const Color &color);
QCborValue encode(const Font &font);
QCborValue encode(const ParagraphStyle &style);
QCborValue encode(const TextAttachment &attachment);
QCborValue encode(const TextAttributes &attributes);
// The payload of the compact text format.
QCborValue encode(const AttributedString &text);
QCborValue encode(const GeometryValue &value);

std::optional<Color> decodeColor(const QCborValue &payload);
std::optional<Font> decodeFont(const QCborValue &payload);
std::optional<ParagraphStyle> decodeParagraphStyle(const QCborValue &payload);
std::optional<TextAttachment> decodeTextAttachment(const QCborValue &payload);
std::optional<TextAttributes> decodeTextAttributes(const QCborValue &payload);
// Reads the payload of either text format; nothing for any other format.
std::optional<AttributedString> decodeAttributedString(const QCborValue &payload, qint64 format);
// Opens a stored attributed string of the compact format laid out as encode() lays it out, decoding its
// characters straight from the bytes: the general reading builds a CBOR tree that holds a long text several
// times over. Nothing for bytes of any other shape, which open() and decodeAttributedString() then read (or
// refuse) as ever; what this opens, they open equal.
std::optional<AttributedString> openCompactText(const QByteArray &data);
std::optional<GeometryValue> decodeGeometryValue(const QCborValue &payload);

} // namespace TextValueCoding
} // namespace qw
