#include "platform/text/StoredPlainText.h"

#include "platform/text/TextValueCoding.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <cstdint>

namespace qw {

namespace {

enum class MajorType : uint8_t {
    unsignedInteger = 0,
    negativeInteger = 1,
    byteString = 2,
    textString = 3,
    array = 4,
    map = 5,
    tag = 6,
    simple = 7,
};

// Steps through CBOR bytes in place, without building values. Only definite lengths are read, which is all
// the encoder writes; every length and count is checked against the bytes that are left.
class CborCursor
{
public:
    explicit CborCursor(QByteArrayView bytes) : bytes_(bytes) {}

    bool atEnd() const { return position_ == bytes_.size(); }

    // The argument of the next item's head when the item is of the given type.
    std::optional<uint64_t> head(MajorType type)
    {
        if (atEnd() || MajorType(uint8_t(bytes_[position_]) >> 5) != type)
            return std::nullopt;
        return argument();
    }

    std::optional<QByteArrayView> text()
    {
        const std::optional<uint64_t> length = head(MajorType::textString);
        return length ? take(*length) : std::nullopt;
    }

    bool textEquals(const char *expected)
    {
        const std::optional<QByteArrayView> found = text();
        return found && *found == QByteArrayView(expected);
    }

    // Steps over one whole item, nested items included.
    bool skipItem(int depth = 0)
    {
        if (atEnd() || depth > maxDepth)
            return false;
        const auto type = MajorType(uint8_t(bytes_[position_]) >> 5);
        const std::optional<uint64_t> value = argument();
        if (!value)
            return false;
        switch (type) {
        case MajorType::unsignedInteger:
        case MajorType::negativeInteger:
        case MajorType::simple:
            return true;
        case MajorType::byteString:
        case MajorType::textString:
            return take(*value).has_value();
        case MajorType::array:
            return skipItems(*value, depth);
        case MajorType::map:
            return skipEntries(*value, depth);
        case MajorType::tag:
            return skipItem(depth + 1);
        }
        return false;
    }

    bool skipEntries(uint64_t count, int depth)
    {
        return count <= remaining() / 2 && skipItems(count * 2, depth);
    }

    bool skipItems(uint64_t count, int depth)
    {
        // Every item takes at least one byte: a larger count cannot be met.
        if (count > remaining())
            return false;
        for (uint64_t item = 0; item < count; ++item) {
            if (!skipItem(depth + 1))
                return false;
        }
        return true;
    }

private:
    static constexpr int maxDepth = 32;

    uint64_t remaining() const { return uint64_t(bytes_.size() - position_); }

    // Reads the head at the position and answers its argument: a length, count, value or tag number. For
    // simple values and floating-point numbers the bytes of the value are stepped over.
    std::optional<uint64_t> argument()
    {
        const uint8_t initial = uint8_t(bytes_[position_++]);
        const uint8_t info = initial & 0x1F;
        if (info < 24)
            return info;
        if (info > 27)
            return std::nullopt; // indefinite lengths, breaks and reserved values
        const qsizetype size = qsizetype(1) << (info - 24);
        if (size > qsizetype(remaining()))
            return std::nullopt;
        uint64_t value = 0;
        for (qsizetype index = 0; index < size; ++index)
            value = (value << 8) | uint8_t(bytes_[position_++]);
        return value;
    }

    std::optional<QByteArrayView> take(uint64_t length)
    {
        if (length > remaining())
            return std::nullopt;
        const QByteArrayView taken = bytes_.sliced(position_, qsizetype(length));
        position_ += qsizetype(length);
        return taken;
    }

    QByteArrayView bytes_;
    qsizetype position_ = 0;
};

std::optional<QString> decodeUtf8(QByteArrayView bytes)
{
    // A byte-order mark at the start is a character of the text like any other.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The compact format's [text, ...]: the text, the other fields stepped over.
std::optional<QString> readCompactPayload(CborCursor &cursor)
{
    const std::optional<uint64_t> fields = cursor.head(MajorType::array);
    if (!fields || *fields == 0)
        return std::nullopt;
    const std::optional<QByteArrayView> string = cursor.text();
    if (!string || !cursor.skipItems(*fields - 1, 1))
        return std::nullopt;
    return decodeUtf8(*string);
}

// The first format's {"string": text, ...}: the text, the other entries stepped over.
std::optional<QString> readFirstFormatPayload(CborCursor &cursor)
{
    const std::optional<uint64_t> entries = cursor.head(MajorType::map);
    if (!entries || *entries == 0 || !cursor.textEquals("string"))
        return std::nullopt;
    const std::optional<QByteArrayView> string = cursor.text();
    if (!string || !cursor.skipEntries(*entries - 1, 1))
        return std::nullopt;
    return decodeUtf8(*string);
}

} // namespace

std::optional<QString> storedPlainText(const QByteArray &stored)
{
    CborCursor cursor(stored);
    if (cursor.head(MajorType::map) != 3)
        return std::nullopt;
    if (!cursor.textEquals("format"))
        return std::nullopt;
    const std::optional<uint64_t> format = cursor.head(MajorType::unsignedInteger);
    const bool compact = format == uint64_t(TextValueCoding::compactTextFormat);
    if (!compact && format != uint64_t(TextValueCoding::formatVersion))
        return std::nullopt;
    if (!cursor.textEquals("type") || !cursor.textEquals(TextValueCoding::TypeName::attributedString))
        return std::nullopt;
    if (!cursor.textEquals("value"))
        return std::nullopt;
    std::optional<QString> text = compact ? readCompactPayload(cursor) : readFirstFormatPayload(cursor);
    return text && cursor.atEnd() ? text : std::nullopt;
}

} // namespace qw
