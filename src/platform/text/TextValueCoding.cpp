#include "platform/text/TextValueCoding.h"

#include "platform/WellFormedText.h"
#include "platform/text/CborReader.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <vector>

namespace qw::TextValueCoding {

namespace {

// ---- Reading helpers: each gives nothing unless the item is exactly of the expected shape.

std::optional<double> number(const QCborValue &value, double low = -maxLength, double high = maxLength)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number < low || number > high)
        return std::nullopt;
    return number;
}

std::optional<qint64> integer(const QCborValue &value, qint64 low, qint64 high)
{
    if (!value.isInteger())
        return std::nullopt;
    const qint64 number = value.toInteger();
    if (number < low || number > high)
        return std::nullopt;
    return number;
}

std::optional<QString> text(const QCborValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<bool> boolean(const QCborValue &value)
{
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

// The map when its keys are exactly the required ones plus any of the optional ones.
std::optional<QCborMap> mapWithKeys(const QCborValue &value, std::initializer_list<const char *> required,
                                    std::initializer_list<const char *> optional = {})
{
    if (!value.isMap())
        return std::nullopt;
    const QCborMap map = value.toMap();
    qsizetype known = 0;
    for (const char *key : required) {
        if (!map.contains(QLatin1String(key)))
            return std::nullopt;
        ++known;
    }
    for (const char *key : optional) {
        if (map.contains(QLatin1String(key)))
            ++known;
    }
    if (known != map.size())
        return std::nullopt;
    return map;
}

std::optional<QList<double>> numbers(const QCborValue &value, qsizetype count)
{
    if (!value.isArray() || value.toArray().size() != count)
        return std::nullopt;
    QList<double> result;
    for (const QCborValue &element : value.toArray()) {
        const std::optional<double> component = number(element);
        if (!component)
            return std::nullopt;
        result.append(*component);
    }
    return result;
}

QCborArray numberArray(std::initializer_list<double> values)
{
    QCborArray array;
    for (double value : values)
        array.append(value);
    return array;
}

// ---- Text tables

QCborValue encodeTable(const TextTable &table)
{
    QCborMap map{{QStringLiteral("id"), QCborValue(table.id)},
                 {QStringLiteral("columns"), table.columnCount},
                 {QStringLiteral("layout"), int(table.layout)},
                 {QStringLiteral("contentWidth"), table.contentWidth}};
    if (!table.columnWidths.isEmpty()) {
        QCborArray widths;
        for (double width : table.columnWidths)
            widths.append(width);
        map.insert(QStringLiteral("columnWidths"), widths);
    }
    return map;
}

std::optional<TextTable> decodeTable(const QCborValue &value)
{
    const auto map = mapWithKeys(value, {"id", "columns", "layout", "contentWidth"}, {"columnWidths"});
    if (!map || !map->value(QStringLiteral("id")).isUuid())
        return std::nullopt;
    const auto columns = integer(map->value(QStringLiteral("columns")), 0, maxTableIndex);
    const auto layout = integer(map->value(QStringLiteral("layout")), 0, 1);
    const auto width = number(map->value(QStringLiteral("contentWidth")), 0.0);
    if (!columns || !layout || !width)
        return std::nullopt;
    TextTable table{map->value(QStringLiteral("id")).toUuid(), int(*columns), TextTableLayout(*layout), *width, {}};
    if (map->contains(QStringLiteral("columnWidths"))) {
        // One width a column, none negative.
        const auto widths = numbers(map->value(QStringLiteral("columnWidths")), *columns);
        if (!widths || std::any_of(widths->begin(), widths->end(), [](double each) { return each < 0.0; }))
            return std::nullopt;
        table.columnWidths = *widths;
    }
    return table;
}

QCborValue encodeBlock(const TextTableBlock &block)
{
    QCborMap map{{QStringLiteral("table"), encodeTable(block.table)},
                 {QStringLiteral("row"), block.row},
                 {QStringLiteral("rowSpan"), block.rowSpan},
                 {QStringLiteral("column"), block.column},
                 {QStringLiteral("columnSpan"), block.columnSpan},
                 {QStringLiteral("borderWidth"), block.borderWidth},
                 {QStringLiteral("padding"), block.padding}};
    if (block.backgroundColor)
        map.insert(QStringLiteral("backgroundColor"), encode(*block.backgroundColor));
    return map;
}

std::optional<TextTableBlock> decodeBlock(const QCborValue &value)
{
    const auto map = mapWithKeys(value, {"table", "row", "rowSpan", "column", "columnSpan", "borderWidth", "padding"},
                                 {"backgroundColor"});
    if (!map)
        return std::nullopt;
    TextTableBlock block;
    const auto table = decodeTable(map->value(QStringLiteral("table")));
    const auto row = integer(map->value(QStringLiteral("row")), 0, maxTableIndex);
    const auto rowSpan = integer(map->value(QStringLiteral("rowSpan")), 1, maxTableIndex);
    const auto column = integer(map->value(QStringLiteral("column")), 0, maxTableIndex);
    const auto columnSpan = integer(map->value(QStringLiteral("columnSpan")), 1, maxTableIndex);
    const auto borderWidth = number(map->value(QStringLiteral("borderWidth")), 0.0);
    const auto padding = number(map->value(QStringLiteral("padding")), 0.0);
    if (!table || !row || !rowSpan || !column || !columnSpan || !borderWidth || !padding)
        return std::nullopt;
    if (map->contains(QStringLiteral("backgroundColor"))) {
        block.backgroundColor = decodeColor(map->value(QStringLiteral("backgroundColor")));
        if (!block.backgroundColor)
            return std::nullopt;
    }
    block.table = *table;
    block.row = int(*row);
    block.rowSpan = int(*rowSpan);
    block.column = int(*column);
    block.columnSpan = int(*columnSpan);
    block.borderWidth = *borderWidth;
    block.padding = *padding;
    return block;
}

// ---- Attribute values: plain values as themselves, the four value types as [type name, payload].

constexpr auto fontValue = "font";
constexpr auto colorValue = "color";
constexpr auto paragraphStyleValue = "paragraphStyle";
constexpr auto attachmentValue = "attachment";

QCborValue typed(const char *typeName, const QCborValue &payload)
{
    return QCborArray{QString::fromLatin1(typeName), payload};
}

QCborValue encodeAttributeValue(const TextAttributeValue &value)
{
    struct Encoder
    {
        QCborValue operator()(bool v) const { return v; }
        QCborValue operator()(qint64 v) const { return v; }
        QCborValue operator()(double v) const { return std::isfinite(v) ? v : 0.0; }
        QCborValue operator()(const QString &v) const { return withLoneSurrogatesReplaced(v); }
        QCborValue operator()(const Font &v) const { return typed(fontValue, encode(v)); }
        QCborValue operator()(const Color &v) const { return typed(colorValue, encode(v)); }
        QCborValue operator()(const ParagraphStyle &v) const { return typed(paragraphStyleValue, encode(v)); }
        QCborValue operator()(const TextAttachment &v) const { return typed(attachmentValue, encode(v)); }
    };
    return std::visit(Encoder{}, value);
}

template<typename T>
std::optional<TextAttributeValue> asAttributeValue(const std::optional<T> &value)
{
    return value ? std::optional<TextAttributeValue>(*value) : std::nullopt;
}

std::optional<TextAttributeValue> decodeAttributeValue(const QCborValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isInteger())
        return value.toInteger();
    if (value.isDouble())
        return asAttributeValue(number(value, -HUGE_VAL, HUGE_VAL));
    if (value.isString())
        return value.toString();
    if (!value.isArray() || value.toArray().size() != 2 || !value.toArray().at(0).isString())
        return std::nullopt;
    const QString typeName = value.toArray().at(0).toString();
    const QCborValue payload = value.toArray().at(1);
    if (typeName == QLatin1String(fontValue))
        return asAttributeValue(decodeFont(payload));
    if (typeName == QLatin1String(colorValue))
        return asAttributeValue(decodeColor(payload));
    if (typeName == QLatin1String(paragraphStyleValue))
        return asAttributeValue(decodeParagraphStyle(payload));
    if (typeName == QLatin1String(attachmentValue))
        return asAttributeValue(decodeTextAttachment(payload));
    return std::nullopt;
}

const char *const paragraphStyleNumberKeys[] = {
    "lineSpacing",          "lineHeightMultiple", "minimumLineHeight", "maximumLineHeight",
    "paragraphSpacing",     "paragraphSpacingBefore", "firstLineHeadIndent", "headIndent",
    "tailIndent",           "defaultTabInterval",
};

double ParagraphStyle::*const paragraphStyleNumberFields[] = {
    &ParagraphStyle::lineSpacing,         &ParagraphStyle::lineHeightMultiple,
    &ParagraphStyle::minimumLineHeight,   &ParagraphStyle::maximumLineHeight,
    &ParagraphStyle::paragraphSpacing,    &ParagraphStyle::paragraphSpacingBefore,
    &ParagraphStyle::firstLineHeadIndent, &ParagraphStyle::headIndent,
    &ParagraphStyle::tailIndent,          &ParagraphStyle::defaultTabInterval,
};

} // namespace

// ---- The envelope

QByteArray seal(const QString &typeName, const QCborValue &payload, int format)
{
    const QCborMap envelope{{QStringLiteral("format"), format},
                            {QStringLiteral("type"), typeName},
                            {QStringLiteral("value"), payload}};
    // Half- and single-precision numbers only where they hold the value exactly (Qt checks each).
    return QCborValue(envelope).toCbor(format == compactTextFormat ? QCborValue::UseFloat16
                                                                   : QCborValue::NoTransformation);
}

std::optional<Envelope> open(const QByteArray &data)
{
    const std::optional<QCborValue> root = readCbor(data);
    if (!root)
        return std::nullopt;
    const auto map = mapWithKeys(*root, {"format", "type", "value"});
    if (!map || !map->value(QStringLiteral("format")).isInteger() || !map->value(QStringLiteral("type")).isString())
        return std::nullopt;
    return Envelope{map->value(QStringLiteral("format")).toInteger(), map->value(QStringLiteral("type")).toString(),
                    map->value(QStringLiteral("value"))};
}

// ---- Color: [red, green, blue, alpha], each from 0 to 1.

QCborValue encode(const Color &color)
{
    return numberArray({color.red(), color.green(), color.blue(), color.alpha()});
}

std::optional<Color> decodeColor(const QCborValue &payload)
{
    const auto components = numbers(payload, 4);
    if (!components)
        return std::nullopt;
    for (double component : *components) {
        if (component < 0.0 || component > 1.0)
            return std::nullopt;
    }
    return Color(components->at(0), components->at(1), components->at(2), components->at(3));
}

// ---- Font: {"family": text (empty: the system font), "size": points, "weight": 100…900, "italic": bool}.

QCborValue encode(const Font &font)
{
    return QCborMap{{QStringLiteral("family"), font.family()},
                    {QStringLiteral("size"), font.pointSize()},
                    {QStringLiteral("weight"), int(font.weight())},
                    {QStringLiteral("italic"), font.isItalic()}};
}

std::optional<Font> decodeFont(const QCborValue &payload)
{
    const auto map = mapWithKeys(payload, {"family", "size", "weight", "italic"});
    if (!map)
        return std::nullopt;
    const auto family = text(map->value(QStringLiteral("family")));
    const auto size = number(map->value(QStringLiteral("size")), 0.0);
    const auto weightValue = integer(map->value(QStringLiteral("weight")), 100, 900);
    const auto weight = weightValue ? Font::weightFromRawValue(int(*weightValue)) : std::nullopt;
    const auto italic = boolean(map->value(QStringLiteral("italic")));
    if (!family || !size || *size <= 0.0 || !weight || !italic)
        return std::nullopt;
    return Font(*family, *size, *weight, *italic);
}

// ---- ParagraphStyle: {"alignment": 0…4, the ten lengths by field name, "tabStops": [[alignment, location]…],
//      "textBlocks": [block…]}; a block is {"table", "row", "rowSpan", "column", "columnSpan", "borderWidth",
//      "padding", optional "backgroundColor"} and a table {"id": UUID, "columns", "layout": 0 or 1, "contentWidth",
//      optional "columnWidths" (one a column)}.

namespace {

QCborArray encodeTabStops(const QList<TabStop> &stops)
{
    QCborArray encoded;
    for (const TabStop &stop : stops)
        encoded.append(QCborArray{int(stop.alignment), stop.location});
    return encoded;
}

std::optional<QList<TabStop>> decodeTabStops(const QCborValue &value)
{
    if (!value.isArray() || value.toArray().size() > maxTabStops)
        return std::nullopt;
    QList<TabStop> stops;
    for (const QCborValue &stop : value.toArray()) {
        if (!stop.isArray() || stop.toArray().size() != 2)
            return std::nullopt;
        const auto alignment = integer(stop.toArray().at(0), 0, 4);
        const auto location = number(stop.toArray().at(1));
        if (!alignment || !location)
            return std::nullopt;
        stops.append({TextAlignment(*alignment), *location});
    }
    return stops;
}

QCborArray encodeBlocks(const QList<TextTableBlock> &blocks)
{
    QCborArray encoded;
    for (const TextTableBlock &block : blocks)
        encoded.append(encodeBlock(block));
    return encoded;
}

std::optional<QList<TextTableBlock>> decodeBlocks(const QCborValue &value)
{
    if (!value.isArray() || value.toArray().size() > maxTextBlocks)
        return std::nullopt;
    QList<TextTableBlock> blocks;
    for (const QCborValue &entry : value.toArray()) {
        const auto block = decodeBlock(entry);
        if (!block)
            return std::nullopt;
        blocks.append(*block);
    }
    return blocks;
}

} // namespace

QCborValue encode(const ParagraphStyle &style)
{
    QCborMap map{{QStringLiteral("alignment"), int(style.alignment)}};
    for (size_t i = 0; i < std::size(paragraphStyleNumberKeys); ++i)
        map.insert(QString::fromLatin1(paragraphStyleNumberKeys[i]), style.*paragraphStyleNumberFields[i]);
    map.insert(QStringLiteral("tabStops"), encodeTabStops(style.tabStops));
    map.insert(QStringLiteral("textBlocks"), encodeBlocks(style.textBlocks));
    return map;
}

std::optional<ParagraphStyle> decodeParagraphStyle(const QCborValue &payload)
{
    const auto map = mapWithKeys(payload, {"alignment", "lineSpacing", "lineHeightMultiple", "minimumLineHeight",
                                           "maximumLineHeight", "paragraphSpacing", "paragraphSpacingBefore",
                                           "firstLineHeadIndent", "headIndent", "tailIndent", "defaultTabInterval",
                                           "tabStops", "textBlocks"});
    if (!map)
        return std::nullopt;
    ParagraphStyle style;
    const auto alignment = integer(map->value(QStringLiteral("alignment")), 0, 4);
    if (!alignment)
        return std::nullopt;
    style.alignment = TextAlignment(*alignment);
    for (size_t i = 0; i < std::size(paragraphStyleNumberKeys); ++i) {
        const auto value = number(map->value(QString::fromLatin1(paragraphStyleNumberKeys[i])));
        if (!value)
            return std::nullopt;
        style.*paragraphStyleNumberFields[i] = *value;
    }
    const auto tabStops = decodeTabStops(map->value(QStringLiteral("tabStops")));
    const auto blocks = decodeBlocks(map->value(QStringLiteral("textBlocks")));
    if (!tabStops || !blocks)
        return std::nullopt;
    style.tabStops = *tabStops;
    style.textBlocks = *blocks;
    return style;
}

// ---- TextAttachment: {"kind": 0…4, then only the fields that are set: "name", "path", "contents" (bytes),
//      "bounds" ([x, y, width, height]), "objectId" (UUID; placeholders only, and required for them)}.

QCborValue encode(const TextAttachment &attachment)
{
    QCborMap map{{QStringLiteral("kind"), int(attachment.kind())}};
    if (!attachment.preferredFileName().isEmpty())
        map.insert(QStringLiteral("name"), attachment.preferredFileName());
    if (!attachment.filePath().isEmpty())
        map.insert(QStringLiteral("path"), attachment.filePath());
    if (!attachment.contents().isEmpty())
        map.insert(QStringLiteral("contents"), attachment.contents());
    if (!attachment.bounds().isNull()) {
        const QRectF &bounds = attachment.bounds();
        map.insert(QStringLiteral("bounds"), numberArray({bounds.x(), bounds.y(), bounds.width(), bounds.height()}));
    }
    if (attachment.isPlaceholder())
        map.insert(QStringLiteral("objectId"), QCborValue(attachment.objectId()));
    return map;
}

std::optional<TextAttachment> decodeTextAttachment(const QCborValue &payload)
{
    const auto map = mapWithKeys(payload, {"kind"}, {"name", "path", "contents", "bounds", "objectId"});
    if (!map)
        return std::nullopt;
    const auto kind = integer(map->value(QStringLiteral("kind")), 0, 4);
    if (!kind)
        return std::nullopt;
    const QCborValue objectId = map->value(QStringLiteral("objectId"));
    switch (TextAttachmentKind(*kind)) {
    case TextAttachmentKind::paragraphItem:
    case TextAttachmentKind::linkTarget:
    case TextAttachmentKind::link: {
        if (map->size() != 2 || !objectId.isUuid())
            return std::nullopt;
        if (TextAttachmentKind(*kind) == TextAttachmentKind::paragraphItem)
            return TextAttachment::paragraphItem(objectId.toUuid());
        if (TextAttachmentKind(*kind) == TextAttachmentKind::linkTarget)
            return TextAttachment::linkTarget(objectId.toUuid());
        return TextAttachment::link(objectId.toUuid());
    }
    case TextAttachmentKind::file:
    case TextAttachmentKind::image: break;
    }
    if (map->contains(QStringLiteral("objectId")))
        return std::nullopt;
    const auto optionalText = [&](const char *key) -> std::optional<QString> {
        const QCborValue value = map->value(QLatin1String(key));
        return value.isUndefined() ? std::optional<QString>(QString()) : text(value);
    };
    const auto name = optionalText("name");
    const auto path = optionalText("path");
    const QCborValue contentsValue = map->value(QStringLiteral("contents"));
    if (!name || !path || !(contentsValue.isUndefined() || contentsValue.isByteArray()))
        return std::nullopt;
    const QByteArray contents = contentsValue.toByteArray();
    QRectF bounds;
    if (map->contains(QStringLiteral("bounds"))) {
        const auto components = numbers(map->value(QStringLiteral("bounds")), 4);
        if (!components)
            return std::nullopt;
        bounds = QRectF(components->at(0), components->at(1), components->at(2), components->at(3));
    }
    if (TextAttachmentKind(*kind) == TextAttachmentKind::image) {
        TextAttachment image = path->isEmpty() ? TextAttachment::imageWithContents(contents, bounds, *name)
                                               : TextAttachment::imageAtPath(*path, bounds);
        if (!path->isEmpty() && (!contents.isEmpty() || !name->isEmpty()))
            return std::nullopt; // an image is either a path or contents with a name
        return image;
    }
    if (map->contains(QStringLiteral("bounds")) || (!path->isEmpty() && !contents.isEmpty()))
        return std::nullopt;
    return path->isEmpty() ? TextAttachment::fileWithContents(*name, contents)
                           : TextAttachment::fileAtPath(*name, *path);
}

// ---- TextAttributes: {key: value…}; plain values as CBOR values, the value types as [type name, payload].

QCborValue encode(const TextAttributes &attributes)
{
    QCborMap map;
    for (const auto &[key, value] : attributes)
        map.insert(key, encodeAttributeValue(value));
    return map;
}

std::optional<TextAttributes> decodeTextAttributes(const QCborValue &payload)
{
    if (!payload.isMap())
        return std::nullopt;
    TextAttributes attributes;
    for (auto entry = payload.toMap().constBegin(); entry != payload.toMap().constEnd(); ++entry) {
        if (!entry.key().isString())
            return std::nullopt;
        const std::optional<TextAttributeValue> value = decodeAttributeValue(entry.value());
        if (!value || !attributes.set(entry.key().toString(), *value))
            return std::nullopt;
    }
    return attributes;
}

// ---- AttributedString. The compact text format, an array of three or five fields:
//      [string,
//       [attributes…]: each distinct set once, paragraph styles left out,
//       runs: [length, index into the sets, length, index, …],
//       [paragraph style…]: each distinct style once,
//       style runs: [length, index into the styles or -1 for none, …]]
//      with the last two only when some character has a paragraph style. Each list of runs covers the whole
//      string, every run at least one character, neighbouring runs with different indices.
//      Within a set of attributes a font is [family, size, weight, italic], italic left out when upright and
//      the weight too when also regular; a colour is [red, green, blue], with alpha as a fourth when below
//      1; an attachment its payload; any other key holds a plain value. A paragraph style is a map of only
//      the fields in which it differs from ParagraphStyle::defaultStyle(), by the names of the first form:
//      no "tabStops" stands for the default's twelve, an empty list for none.
//
//      The first format: {"string": text, "attributes": [attributes…] (each distinct set once, in the form
//      of TextAttributes), "runs": [length, index into attributes, length, index, …]}, neighbouring runs with
//      different indices.
//
//      Strings are written as UTF-8, lone surrogates as U+FFFD, so the runs keep their lengths.

namespace {

constexpr qint64 noStyle = -1;
constexpr qsizetype unstyledTextFields = 3;
constexpr qsizetype styledTextFields = 5;
constexpr qsizetype fontFields = 4;
constexpr qsizetype opaqueColorFields = 3;

// The style that compact paragraph styles are stored against, made once.
const ParagraphStyle &storedStyleDefaults()
{
    static const ParagraphStyle defaults = ParagraphStyle::defaultStyle();
    return defaults;
}

// A length as the decoders take it back: not finite as 0, beyond the bounds at the bound. Without this one
// odd length would leave the whole text unreadable.
double storableLength(double length)
{
    return std::isfinite(length) ? std::clamp(length, -maxLength, maxLength) : 0.0;
}

QCborValue encodeCompact(const Font &font)
{
    QCborArray encoded{font.family(), storableLength(font.pointSize())};
    if (font.weight() != FontWeight::regular || font.isItalic())
        encoded.append(int(font.weight()));
    if (font.isItalic())
        encoded.append(true);
    return encoded;
}

std::optional<Font> decodeCompactFont(const QCborValue &value)
{
    if (!value.isArray() || value.toArray().size() < 2 || value.toArray().size() > fontFields)
        return std::nullopt;
    const QCborArray fields = value.toArray();
    const auto family = text(fields.at(0));
    const auto size = number(fields.at(1), 0.0);
    const auto weightValue = fields.size() > 2 ? integer(fields.at(2), 100, 900) : qint64(FontWeight::regular);
    const auto weight = weightValue ? Font::weightFromRawValue(int(*weightValue)) : std::nullopt;
    const auto italic = fields.size() > 3 ? boolean(fields.at(3)) : false;
    if (!family || !size || *size <= 0.0 || !weight || !italic)
        return std::nullopt;
    return Font(*family, *size, *weight, *italic);
}

QCborValue encodeCompact(const Color &color)
{
    QCborArray encoded{color.red(), color.green(), color.blue()};
    if (color.alpha() != 1.0)
        encoded.append(color.alpha());
    return encoded;
}

std::optional<Color> decodeCompactColor(const QCborValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const qsizetype count = value.toArray().size();
    const auto components = count == opaqueColorFields ? numbers(value, count) : numbers(value, opaqueColorFields + 1);
    if (!components)
        return std::nullopt;
    for (double component : *components) {
        if (component < 0.0 || component > 1.0)
            return std::nullopt;
    }
    return Color(components->at(0), components->at(1), components->at(2), components->value(3, 1.0));
}

QCborValue encodeCompact(const ParagraphStyle &style)
{
    const ParagraphStyle &defaults = storedStyleDefaults();
    QCborMap encoded;
    if (style.alignment != defaults.alignment)
        encoded.insert(QStringLiteral("alignment"), int(style.alignment));
    for (size_t i = 0; i < std::size(paragraphStyleNumberKeys); ++i) {
        const double length = storableLength(style.*paragraphStyleNumberFields[i]);
        if (length != defaults.*paragraphStyleNumberFields[i])
            encoded.insert(QString::fromLatin1(paragraphStyleNumberKeys[i]), length);
    }
    if (style.tabStops != defaults.tabStops) {
        QList<TabStop> stops = style.tabStops;
        for (TabStop &stop : stops)
            stop.location = storableLength(stop.location);
        encoded.insert(QStringLiteral("tabStops"), encodeTabStops(stops));
    }
    if (!style.textBlocks.isEmpty())
        encoded.insert(QStringLiteral("textBlocks"), encodeBlocks(style.textBlocks));
    return encoded;
}

std::optional<ParagraphStyle> decodeCompactParagraphStyle(const QCborValue &value)
{
    const auto map = mapWithKeys(value, {},
                                 {"alignment", "lineSpacing", "lineHeightMultiple", "minimumLineHeight",
                                  "maximumLineHeight", "paragraphSpacing", "paragraphSpacingBefore",
                                  "firstLineHeadIndent", "headIndent", "tailIndent", "defaultTabInterval", "tabStops",
                                  "textBlocks"});
    if (!map)
        return std::nullopt;
    ParagraphStyle style = storedStyleDefaults();
    if (const QCborValue alignment = map->value(QStringLiteral("alignment")); !alignment.isUndefined()) {
        const auto decoded = integer(alignment, 0, 4);
        if (!decoded)
            return std::nullopt;
        style.alignment = TextAlignment(*decoded);
    }
    for (size_t i = 0; i < std::size(paragraphStyleNumberKeys); ++i) {
        const QCborValue length = map->value(QString::fromLatin1(paragraphStyleNumberKeys[i]));
        if (length.isUndefined())
            continue;
        const auto decoded = number(length);
        if (!decoded)
            return std::nullopt;
        style.*paragraphStyleNumberFields[i] = *decoded;
    }
    if (const QCborValue stops = map->value(QStringLiteral("tabStops")); !stops.isUndefined()) {
        const auto decoded = decodeTabStops(stops);
        if (!decoded)
            return std::nullopt;
        style.tabStops = *decoded;
    }
    if (const QCborValue blocks = map->value(QStringLiteral("textBlocks")); !blocks.isUndefined()) {
        const auto decoded = decodeBlocks(blocks);
        if (!decoded)
            return std::nullopt;
        style.textBlocks = *decoded;
    }
    return style;
}

QCborValue encodeCompactAttributeValue(const TextAttributeValue &value)
{
    if (const auto *font = std::get_if<Font>(&value))
        return encodeCompact(*font);
    if (const auto *color = std::get_if<Color>(&value))
        return encodeCompact(*color);
    if (const auto *attachment = std::get_if<TextAttachment>(&value))
        return encode(*attachment);
    return encodeAttributeValue(value); // the plain values; paragraph styles never come here
}

std::optional<TextAttributeValue> decodeCompactAttributeValue(const QString &key, const QCborValue &value)
{
    namespace Key = TextAttributeKey;
    if (key == QLatin1String(Key::font))
        return asAttributeValue(decodeCompactFont(value));
    if (key == QLatin1String(Key::foregroundColor) || key == QLatin1String(Key::backgroundColor))
        return asAttributeValue(decodeCompactColor(value));
    if (key == QLatin1String(Key::attachment))
        return asAttributeValue(decodeTextAttachment(value));
    if (key == QLatin1String(Key::paragraphStyle) || value.isArray() || value.isMap())
        return std::nullopt; // paragraph styles stand apart; other keys hold plain values only
    return decodeAttributeValue(value);
}

QCborValue encodeCompactSet(const TextAttributes &attributes)
{
    QCborMap encoded;
    for (const auto &[key, value] : attributes)
        encoded.insert(key, encodeCompactAttributeValue(value));
    return encoded;
}

std::optional<TextAttributes> decodeCompactSet(const QCborValue &value)
{
    if (!value.isMap())
        return std::nullopt;
    TextAttributes attributes;
    const QCborMap map = value.toMap();
    for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
        if (!entry.key().isString())
            return std::nullopt;
        const QString key = entry.key().toString();
        const std::optional<TextAttributeValue> decoded = decodeCompactAttributeValue(key, entry.value());
        if (!decoded || !attributes.set(key, *decoded))
            return std::nullopt;
    }
    return attributes;
}

// One run of a stored text: how many characters it covers, and its entry in one of the text's tables.
struct IndexedRun
{
    qint64 length = 0;
    qint64 index = 0;
};

// A table of distinct values in the order they were first met. A long text may hold thousands of distinct
// sets (each link is one), so a value is found again by its hash, not by comparing it with every entry.
template<typename T>
class FirstMetTable
{
public:
    // The index of the value in the table, where it is added when it is new.
    qint64 indexOf(const T &value)
    {
        auto found = indices_.constFind(value);
        if (found == indices_.constEnd()) {
            found = indices_.insert(value, values_.size());
            values_.append(value);
        }
        return found.value();
    }

    const QList<T> &values() const { return values_; }

private:
    QList<T> values_;
    QHash<T, qint64> indices_;
};

// Adds a run, joined to the one before when both have the same index.
void appendRun(std::vector<IndexedRun> &runs, qint64 length, qint64 index)
{
    if (!runs.empty() && runs.back().index == index)
        runs.back().length += length;
    else
        runs.push_back({length, index});
}

QCborArray encodeRuns(const std::vector<IndexedRun> &runs)
{
    QCborArray encoded;
    for (const IndexedRun &run : runs) {
        encoded.append(run.length);
        encoded.append(run.index);
    }
    return encoded;
}

// [length, index, …]: runs that cover exactly `textLength` characters, each at least one, with indices from
// `lowestIndex` to below `tableSize` and different from their neighbour's.
std::optional<std::vector<IndexedRun>> decodeRuns(const QCborValue &value, qsizetype textLength, qint64 lowestIndex,
                                                  qsizetype tableSize)
{
    if (!value.isArray())
        return std::nullopt;
    const QCborArray encoded = value.toArray();
    if (encoded.size() % 2 != 0 || encoded.size() / 2 > textLength)
        return std::nullopt;
    std::vector<IndexedRun> runs;
    runs.reserve(size_t(encoded.size() / 2));
    qint64 covered = 0;
    for (qsizetype i = 0; i < encoded.size(); i += 2) {
        const auto length = integer(encoded.at(i), 1, textLength - covered);
        const auto index = integer(encoded.at(i + 1), lowestIndex, tableSize - 1);
        if (!length || !index || (!runs.empty() && runs.back().index == *index))
            return std::nullopt;
        covered += *length;
        runs.push_back({*length, *index});
    }
    if (covered != textLength)
        return std::nullopt;
    return runs;
}

// The entries of a table that its runs refer to: no more than there are runs, as each serves one at least.
template<typename T, typename Decode>
std::optional<QList<T>> decodeRunTable(const QCborValue &value, size_t runCount, Decode decode)
{
    if (!value.isArray() || size_t(value.toArray().size()) > runCount)
        return std::nullopt;
    QList<T> table;
    for (const QCborValue &entry : value.toArray()) {
        std::optional<T> decoded = decode(entry);
        if (!decoded)
            return std::nullopt;
        table.append(std::move(*decoded));
    }
    return table;
}

// The runs of attribute sets and those of paragraph styles laid over each other, as the runs of whole sets.
std::vector<std::pair<int, TextAttributes>> combinedRuns(const std::vector<IndexedRun> &runs,
                                                         const QList<TextAttributes> &sets,
                                                         const std::vector<IndexedRun> &styleRuns,
                                                         const QList<ParagraphStyle> &styles)
{
    std::vector<std::pair<int, TextAttributes>> combined;
    std::map<std::pair<qint64, qint64>, TextAttributes> combinations; // shared by every piece they serve
    size_t run = 0;
    size_t styleRun = 0;
    qint64 runLeft = runs.empty() ? 0 : runs.front().length;
    qint64 styleRunLeft = styleRuns.empty() ? 0 : styleRuns.front().length;
    while (run < runs.size() && styleRun < styleRuns.size()) {
        const qint64 length = std::min(runLeft, styleRunLeft);
        const std::pair<qint64, qint64> key{runs[run].index, styleRuns[styleRun].index};
        auto found = combinations.find(key);
        if (found == combinations.end()) {
            TextAttributes attributes = sets.at(key.first);
            if (key.second != noStyle)
                attributes.set(QString::fromLatin1(TextAttributeKey::paragraphStyle), styles.at(key.second));
            found = combinations.emplace(key, std::move(attributes)).first;
        }
        combined.emplace_back(int(length), found->second);
        runLeft -= length;
        styleRunLeft -= length;
        if (runLeft == 0 && ++run < runs.size())
            runLeft = runs[run].length;
        if (styleRunLeft == 0 && ++styleRun < styleRuns.size())
            styleRunLeft = styleRuns[styleRun].length;
    }
    return combined;
}

// An attachment stands only on an object replacement character (U+FFFC); damaged bytes can leave one on
// another character (one flipped bit turns U+FFFC into U+BFFC or U+FFFE), where it would claim an item,
// anchor or link the text does not hold. Such a character keeps its other attributes.
std::optional<AttributedString> textWithPlacedAttachments(const QString &string,
                                                          const std::vector<std::pair<int, TextAttributes>> &pieces)
{
    const QString attachmentKey = QString::fromLatin1(TextAttributeKey::attachment);
    std::vector<std::pair<int, TextAttributes>> placed;
    placed.reserve(pieces.size());
    qsizetype start = 0;
    for (const auto &[length, attributes] : pieces) {
        if (!attributes.contains(attachmentKey) || start + length > string.size()) {
            placed.emplace_back(length, attributes);
            start += length;
            continue;
        }
        TextAttributes withoutAttachment = attributes;
        withoutAttachment.remove(attachmentKey);
        for (qsizetype at = start; at < start + length;) {
            const bool onReplacement = string.at(at) == QChar::ObjectReplacementCharacter;
            qsizetype stretch = at + 1;
            while (stretch < start + length && (string.at(stretch) == QChar::ObjectReplacementCharacter) == onReplacement)
                ++stretch;
            placed.emplace_back(int(stretch - at), onReplacement ? attributes : withoutAttachment);
            at = stretch;
        }
        start += length;
    }
    return AttributedString::fromRuns(string, placed);
}

// The compact text's fields but its characters, which are given as `string`.
std::optional<AttributedString> compactTextOf(const QCborArray &fields, const QString &string);

std::optional<AttributedString> decodeCompactText(const QCborValue &payload)
{
    const qsizetype fieldCount = payload.isArray() ? payload.toArray().size() : 0;
    if (fieldCount != unstyledTextFields && fieldCount != styledTextFields)
        return std::nullopt;
    const QCborArray fields = payload.toArray();
    const auto string = text(fields.at(0));
    if (!string)
        return std::nullopt;
    return compactTextOf(fields, *string);
}

std::optional<AttributedString> compactTextOf(const QCborArray &fields, const QString &string)
{
    const qsizetype fieldCount = fields.size();
    const QCborValue setsValue = fields.at(1);
    const qsizetype setCount = setsValue.isArray() ? setsValue.toArray().size() : 0;
    const auto runs = decodeRuns(fields.at(2), string.size(), 0, setCount);
    const auto sets = runs ? decodeRunTable<TextAttributes>(setsValue, runs->size(), decodeCompactSet) : std::nullopt;
    if (!sets)
        return std::nullopt;
    if (fieldCount == unstyledTextFields) {
        std::vector<std::pair<int, TextAttributes>> pieces;
        pieces.reserve(runs->size());
        for (const IndexedRun &run : *runs)
            pieces.emplace_back(int(run.length), sets->at(run.index));
        return textWithPlacedAttachments(string, pieces);
    }
    const QCborValue stylesValue = fields.at(3);
    const qsizetype styleCount = stylesValue.isArray() ? stylesValue.toArray().size() : 0;
    const auto styleRuns = decodeRuns(fields.at(4), string.size(), noStyle, styleCount);
    const auto styles = styleRuns ? decodeRunTable<ParagraphStyle>(stylesValue, styleRuns->size(),
                                                                decodeCompactParagraphStyle)
                                  : std::nullopt;
    if (!styles)
        return std::nullopt;
    return textWithPlacedAttachments(string, combinedRuns(*runs, *sets, *styleRuns, *styles));
}

std::optional<AttributedString> decodeFirstTextFormat(const QCborValue &payload)
{
    const auto map = mapWithKeys(payload, {"string", "attributes", "runs"});
    if (!map)
        return std::nullopt;
    const auto string = text(map->value(QStringLiteral("string")));
    if (!string)
        return std::nullopt;
    const QCborValue setsValue = map->value(QStringLiteral("attributes"));
    const qsizetype setCount = setsValue.isArray() ? setsValue.toArray().size() : 0;
    const auto runs = decodeRuns(map->value(QStringLiteral("runs")), string->size(), 0, setCount);
    const auto sets = runs ? decodeRunTable<TextAttributes>(setsValue, runs->size(), decodeTextAttributes) : std::nullopt;
    if (!sets)
        return std::nullopt;
    std::vector<std::pair<int, TextAttributes>> pieces;
    pieces.reserve(runs->size());
    for (const IndexedRun &run : *runs)
        pieces.emplace_back(int(run.length), sets->at(run.index));
    return textWithPlacedAttachments(*string, pieces);
}

} // namespace

QCborValue encode(const AttributedString &text)
{
    FirstMetTable<TextAttributes> sets;
    FirstMetTable<ParagraphStyle> styles;
    std::vector<IndexedRun> runs;
    std::vector<IndexedRun> styleRuns;
    const QString styleKey = QString::fromLatin1(TextAttributeKey::paragraphStyle);
    // The runs of a long text share a few sets of attributes: each distinct set is split into its set and
    // style once, and the runs that share it find its indices among the sets met before.
    QHash<TextAttributes, std::pair<qint64, qint64>> metIndices;
    // Most runs repeat one of the few sets met just before them (bold and regular words taking turns), and
    // comparing sets that share their data costs next to nothing: those are tried before hashing a set.
    constexpr size_t recentCount = 4;
    std::array<std::pair<TextAttributes, std::pair<qint64, qint64>>, recentCount> recent;
    size_t recentFilled = 0;
    for (const auto &[range, whole] : text.runs()) {
        const auto end = recent.begin() + qsizetype(std::min(recentFilled, recentCount));
        auto seen = std::find_if(recent.begin(), end, [&whole = whole](const auto &entry) { return entry.first == whole; });
        if (seen == end) {
            auto met = metIndices.constFind(whole);
            if (met == metIndices.constEnd()) {
                TextAttributes attributes = whole;
                const std::optional<ParagraphStyle> style = attributes.paragraphStyle();
                attributes.remove(styleKey);
                met = metIndices.insert(whole, {sets.indexOf(attributes), style ? styles.indexOf(*style) : noStyle});
            }
            seen = recent.begin() + qsizetype(recentFilled++ % recentCount);
            *seen = {whole, met.value()};
        }
        appendRun(runs, range.length, seen->second.first);
        appendRun(styleRuns, range.length, seen->second.second);
    }
    QCborArray encodedSets;
    for (const TextAttributes &attributes : sets.values())
        encodedSets.append(encodeCompactSet(attributes));
    QCborArray encoded{withLoneSurrogatesReplaced(text.string()), encodedSets, encodeRuns(runs)};
    if (styles.values().isEmpty())
        return encoded;
    QCborArray encodedStyles;
    for (const ParagraphStyle &style : styles.values())
        encodedStyles.append(encodeCompact(style));
    encoded.append(encodedStyles);
    encoded.append(encodeRuns(styleRuns));
    return encoded;
}

std::optional<AttributedString> decodeAttributedString(const QCborValue &payload, qint64 format)
{
    if (format == compactTextFormat)
        return decodeCompactText(payload);
    if (format == formatVersion)
        return decodeFirstTextFormat(payload);
    return std::nullopt;
}

// ---- A compact text opened without a CBOR tree of its characters

namespace {

// The header of a CBOR item of the major type with the count, in the shortest form (RFC 8949, 3.1).
QByteArray cborHeader(quint8 majorType, quint64 count)
{
    const char major = char(majorType << 5);
    if (count < 24)
        return QByteArray(1, char(major | char(count)));
    const int bytes = count <= 0xff ? 1 : count <= 0xffff ? 2 : count <= 0xffffffff ? 4 : 8;
    QByteArray header(1, char(major | char(bytes == 1 ? 24 : bytes == 2 ? 25 : bytes == 4 ? 26 : 27)));
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        header.append(char((count >> shift) & 0xff));
    return header;
}

// How many bytes the header of the item at `offset` takes.
qsizetype cborHeaderSize(const QByteArray &data, qsizetype offset)
{
    const int additional = quint8(data[offset]) & 0x1f;
    return additional < 24 ? 1 : additional == 24 ? 2 : additional == 25 ? 3 : additional == 26 ? 5 : 9;
}

// Reads the current item when it is a text of exactly these bytes, given at once.
bool readExactText(QCborStreamReader &reader, QLatin1String expected)
{
    if (!reader.isString() || !reader.isLengthKnown() || reader.length() != quint64(expected.size()))
        return false;
    QByteArray bytes(expected.size(), Qt::Uninitialized);
    qsizetype filled = 0;
    while (true) {
        const QCborStreamReader::StringResult<qsizetype> chunk =
            reader.readStringChunk(bytes.data() + filled, bytes.size() - filled);
        if (chunk.status == QCborStreamReader::Error)
            return false;
        if (chunk.status == QCborStreamReader::EndOfString)
            return filled == bytes.size() && QByteArrayView(bytes) == QByteArrayView(expected.data(), expected.size());
        filled += chunk.data;
    }
}

} // namespace

std::optional<AttributedString> openCompactText(const QByteArray &data)
{
    const CborLimits general;
    if (data.isEmpty() || data.size() > general.maxBytes)
        return std::nullopt;
    QCborStreamReader reader(data);
    if (!reader.isMap() || !reader.isLengthKnown() || reader.length() != 3 || !reader.enterContainer())
        return std::nullopt;
    if (!readExactText(reader, QLatin1String("format")) || !reader.isUnsignedInteger()
        || reader.toUnsignedInteger() != quint64(compactTextFormat) || !reader.next())
        return std::nullopt;
    if (!readExactText(reader, QLatin1String("type")) || !readExactText(reader, QLatin1String(TypeName::attributedString)))
        return std::nullopt;
    if (!readExactText(reader, QLatin1String("value")) || !reader.isArray() || !reader.isLengthKnown())
        return std::nullopt;
    const quint64 fieldCount = reader.length();
    if ((fieldCount != unstyledTextFields && fieldCount != styledTextFields) || !reader.enterContainer())
        return std::nullopt;

    // The characters, decoded from the bytes where they stand, as the general reader decodes them.
    if (!reader.isString() || !reader.isLengthKnown())
        return std::nullopt;
    const qsizetype textStart = reader.currentOffset() + cborHeaderSize(data, reader.currentOffset());
    if (reader.length() > quint64(data.size() - textStart))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString string = decoder.decode(QByteArrayView(data.constData() + textStart, qsizetype(reader.length())));
    if (decoder.hasError() || !reader.next() || reader.lastError() != QCborError::NoError)
        return std::nullopt;

    // The other fields, read by the general reader behind an empty text standing in for the characters. The
    // envelope's items and depth are not read here, and so come off the bounds.
    CborLimits limits;
    limits.maxItems -= 6;
    limits.maxDepth -= 1;
    const QByteArray otherFields = cborHeader(4, fieldCount) + cborHeader(3, 0) + data.mid(reader.currentOffset());
    const std::optional<QCborValue> fields = readCbor(otherFields, limits);
    if (!fields || !fields->isArray())
        return std::nullopt;
    return compactTextOf(fields->toArray(), string);
}

// ---- GeometryValue: {"point": [x, y]} or {"size": [width, height]} or {"rect": [x, y, width, height]}.

QCborValue encode(const GeometryValue &value)
{
    if (value.isPoint())
        return QCborMap{{QStringLiteral("point"), numberArray({value.point().x(), value.point().y()})}};
    if (value.isSize())
        return QCborMap{{QStringLiteral("size"), numberArray({value.size().width(), value.size().height()})}};
    const QRectF rect = value.rect();
    return QCborMap{{QStringLiteral("rect"), numberArray({rect.x(), rect.y(), rect.width(), rect.height()})}};
}

std::optional<GeometryValue> decodeGeometryValue(const QCborValue &payload)
{
    if (!payload.isMap() || payload.toMap().size() != 1)
        return std::nullopt;
    const QCborMap map = payload.toMap();
    if (const auto point = numbers(map.value(QStringLiteral("point")), 2))
        return GeometryValue(QPointF(point->at(0), point->at(1)));
    if (const auto size = numbers(map.value(QStringLiteral("size")), 2))
        return GeometryValue(QSizeF(size->at(0), size->at(1)));
    if (const auto rect = numbers(map.value(QStringLiteral("rect")), 4))
        return GeometryValue(QRectF(rect->at(0), rect->at(1), rect->at(2), rect->at(3)));
    return std::nullopt;
}

} // namespace qw::TextValueCoding
