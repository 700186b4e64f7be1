#include "platform/text/TextValueCoding.h"

#include "platform/WellFormedText.h"
#include "platform/text/CborReader.h"

#include <QCborArray>
#include <QCborMap>

#include <cmath>
#include <initializer_list>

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
    return QCborMap{{QStringLiteral("id"), QCborValue(table.id)},
                    {QStringLiteral("columns"), table.columnCount},
                    {QStringLiteral("layout"), int(table.layout)},
                    {QStringLiteral("contentWidth"), table.contentWidth}};
}

std::optional<TextTable> decodeTable(const QCborValue &value)
{
    const auto map = mapWithKeys(value, {"id", "columns", "layout", "contentWidth"});
    if (!map || !map->value(QStringLiteral("id")).isUuid())
        return std::nullopt;
    const auto columns = integer(map->value(QStringLiteral("columns")), 0, maxTableIndex);
    const auto layout = integer(map->value(QStringLiteral("layout")), 0, 1);
    const auto width = number(map->value(QStringLiteral("contentWidth")), 0.0);
    if (!columns || !layout || !width)
        return std::nullopt;
    return TextTable{map->value(QStringLiteral("id")).toUuid(), int(*columns), TextTableLayout(*layout), *width};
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

QByteArray seal(const QString &typeName, const QCborValue &payload)
{
    const QCborMap envelope{{QStringLiteral("format"), formatVersion},
                            {QStringLiteral("type"), typeName},
                            {QStringLiteral("value"), payload}};
    return QCborValue(envelope).toCbor();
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
//      "padding", optional "backgroundColor"} and a table {"id": UUID, "columns", "layout": 0 or 1, "contentWidth"}.

QCborValue encode(const ParagraphStyle &style)
{
    QCborMap map{{QStringLiteral("alignment"), int(style.alignment)}};
    for (size_t i = 0; i < std::size(paragraphStyleNumberKeys); ++i)
        map.insert(QString::fromLatin1(paragraphStyleNumberKeys[i]), style.*paragraphStyleNumberFields[i]);
    QCborArray tabStops;
    for (const TabStop &stop : style.tabStops)
        tabStops.append(QCborArray{int(stop.alignment), stop.location});
    map.insert(QStringLiteral("tabStops"), tabStops);
    QCborArray blocks;
    for (const TextTableBlock &block : style.textBlocks)
        blocks.append(encodeBlock(block));
    map.insert(QStringLiteral("textBlocks"), blocks);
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
    const QCborValue tabStops = map->value(QStringLiteral("tabStops"));
    const QCborValue blocks = map->value(QStringLiteral("textBlocks"));
    if (!tabStops.isArray() || tabStops.toArray().size() > maxTabStops || !blocks.isArray()
        || blocks.toArray().size() > maxTextBlocks)
        return std::nullopt;
    for (const QCborValue &stop : tabStops.toArray()) {
        if (!stop.isArray() || stop.toArray().size() != 2)
            return std::nullopt;
        const auto stopAlignment = integer(stop.toArray().at(0), 0, 4);
        const auto location = number(stop.toArray().at(1));
        if (!stopAlignment || !location)
            return std::nullopt;
        style.tabStops.append({TextAlignment(*stopAlignment), *location});
    }
    for (const QCborValue &value : blocks.toArray()) {
        const auto block = decodeBlock(value);
        if (!block)
            return std::nullopt;
        style.textBlocks.append(*block);
    }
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

// ---- AttributedString: {"string": text, "attributes": [attributes…] (each distinct set once),
//      "runs": [length, index into attributes, length, index, …]}, neighbouring runs with different indices.
//      Strings are written as UTF-8, lone surrogates as U+FFFD, so the runs keep their lengths.

QCborValue encode(const AttributedString &text)
{
    QList<TextAttributes> table;
    QCborArray runs;
    for (const auto &[range, attributes] : text.runs()) {
        qsizetype index = table.indexOf(attributes);
        if (index < 0) {
            index = table.size();
            table.append(attributes);
        }
        runs.append(range.length);
        runs.append(index);
    }
    QCborArray encodedTable;
    for (const TextAttributes &attributes : table)
        encodedTable.append(encode(attributes));
    return QCborMap{{QStringLiteral("string"), withLoneSurrogatesReplaced(text.string())},
                    {QStringLiteral("attributes"), encodedTable},
                    {QStringLiteral("runs"), runs}};
}

std::optional<AttributedString> decodeAttributedString(const QCborValue &payload)
{
    const auto map = mapWithKeys(payload, {"string", "attributes", "runs"});
    if (!map)
        return std::nullopt;
    const auto string = text(map->value(QStringLiteral("string")));
    const QCborValue tableValue = map->value(QStringLiteral("attributes"));
    const QCborValue runsValue = map->value(QStringLiteral("runs"));
    if (!string || !tableValue.isArray() || !runsValue.isArray())
        return std::nullopt;
    const QCborArray runs = runsValue.toArray();
    const qsizetype runCount = runs.size() / 2;
    // Every run covers at least one character and every set of attributes serves at least one run.
    if (runs.size() % 2 != 0 || runCount > string->size() || tableValue.toArray().size() > runCount)
        return std::nullopt;
    QList<TextAttributes> table;
    for (const QCborValue &entry : tableValue.toArray()) {
        const auto attributes = decodeTextAttributes(entry);
        if (!attributes)
            return std::nullopt;
        table.append(*attributes);
    }
    std::vector<std::pair<int, TextAttributes>> pieces;
    pieces.reserve(size_t(runCount));
    qint64 previousIndex = -1;
    for (qsizetype i = 0; i < runCount; ++i) {
        const auto length = integer(runs.at(2 * i), 1, string->size());
        const auto index = integer(runs.at(2 * i + 1), 0, table.size() - 1);
        if (!length || !index || *index == previousIndex)
            return std::nullopt;
        previousIndex = *index;
        pieces.emplace_back(int(*length), table.at(*index));
    }
    return AttributedString::fromRuns(*string, pieces);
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
