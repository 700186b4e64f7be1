/*
 * Turns CBOR bytes into a QCborValue tree while holding the input to the caller's limits. One
 * reader serves one call: read() takes a single root item, and readItem() dispatches on its type
 * and recurses through arrays, maps and tags. The stream position and the item counter are shared
 * by the whole recursion, so each helper must leave the stream just past what it read. A refusal
 * anywhere comes back as nullopt and ends the whole read, so no partial tree gets out.
 */
#include "platform/text/CborReader.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>
#include <QStringDecoder>
#include <QDateTime>
#include <QSet>
#include <QUuid>

#include <cmath>
#include <limits>

namespace qw {

namespace {

// These two tags are accepted without being listed in extraTags, and their content is converted to
// a QDateTime or a QUuid.
constexpr quint64 dateTimeStringTag = 0;
constexpr quint64 uuidTag = 37;
constexpr int uuidByteCount = 16;

// Reads one item at a time with QCborStreamReader, checking every length and count against what is left
// before anything is read or allocated, and building the QCborValue tree as it goes.
class BoundedCborReader
{
public:
    BoundedCborReader(const QByteArray &data, const CborLimits &limits)
        : data_(data), reader_(data), limits_(limits)
    {
    }

    std::optional<QCborValue> read()
    {
        if (data_.isEmpty() || data_.size() > limits_.maxBytes)
            return std::nullopt;
        std::optional<QCborValue> root = readItem(0, false);
        // The root must end exactly at the last byte: for the bytes 01 02 the root 1 ends at
        // offset 1 of 2, so the input is refused.
        if (!root || reader_.lastError() != QCborError::NoError || reader_.currentOffset() != data_.size())
            return std::nullopt;
        return root;
    }

private:
    qint64 remaining() const { return data_.size() - reader_.currentOffset(); }
    bool healthy() { return reader_.lastError() == QCborError::NoError; }

    // insideTag is true just for the direct content of a tag, which makes a tag on a tag fail. Map
    // keys, values, tags and tagged content each count as an item, so a tagged UUID uses up two.
    std::optional<QCborValue> readItem(int depth, bool insideTag)
    {
        if (!healthy() || ++items_ > limits_.maxItems)
            return std::nullopt;
        switch (reader_.type()) {
        case QCborStreamReader::UnsignedInteger: return readUnsigned();
        case QCborStreamReader::NegativeInteger: return readNegative();
        case QCborStreamReader::ByteArray: return readBytes();
        case QCborStreamReader::String: return readText();
        case QCborStreamReader::Array: return readArray(depth);
        case QCborStreamReader::Map: return readMap(depth);
        case QCborStreamReader::Tag: return insideTag ? std::nullopt : readTagged(depth);
        case QCborStreamReader::SimpleType: return readBoolean();
        case QCborStreamReader::Float16: return finite(double(reader_.toFloat16()));
        case QCborStreamReader::Float: return finite(double(reader_.toFloat()));
        case QCborStreamReader::Double: return finite(reader_.toDouble());
        default: return std::nullopt; // null, undefined, invalid
        }
    }

    // Moves past an item of fixed size. The value has to be taken from the reader before this
    // call, since next() replaces the current item. Strings do not come through here: reading them
    // to EndOfString already moves the reader on.
    std::optional<QCborValue> advanced(QCborValue value)
    {
        if (!reader_.next() || !healthy())
            return std::nullopt;
        return value;
    }

    std::optional<QCborValue> readUnsigned()
    {
        const quint64 value = reader_.toUnsignedInteger();
        // From 2^63 upwards the cast to qint64 would give a negative number, so such values are
        // refused instead.
        if (value > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return advanced(QCborValue(qint64(value)));
    }

    std::optional<QCborValue> readNegative()
    {
        // The magnitude of the value; 0 stands for 2^64.
        const quint64 magnitude = quint64(reader_.toNegativeInteger());
        constexpr quint64 smallestMagnitude = quint64(std::numeric_limits<qint64>::max()) + 1;
        if (magnitude == 0 || magnitude > smallestMagnitude)
            return std::nullopt;
        // 2^63 has no positive qint64 to negate, so the smallest value is chosen directly; a
        // magnitude of 5 simply becomes -5.
        const qint64 value = magnitude == smallestMagnitude ? std::numeric_limits<qint64>::min()
                                                            : -qint64(magnitude);
        return advanced(QCborValue(value));
    }

    std::optional<QCborValue> finite(double value)
    {
        // NaN and the infinities are refused at all three float widths.
        if (!std::isfinite(value))
            return std::nullopt;
        return advanced(QCborValue(value));
    }

    std::optional<QCborValue> readBoolean()
    {
        if (reader_.isTrue())
            return advanced(QCborValue(true));
        if (reader_.isFalse())
            return advanced(QCborValue(false));
        return std::nullopt;
    }

    // Reads the chunks of a string, each checked against what is left before it is read.
    template<typename Chunk, typename Value>
    bool readChunks(Chunk readChunk, Value &value)
    {
        while (true) {
            // The announced size is compared first because readChunk() allocates by it: a header
            // promising 1000 bytes with 10 left fails here. A string may come in several chunks,
            // hence the loop until EndOfString.
            const qsizetype chunkSize = reader_.currentStringChunkSize();
            if (chunkSize < 0 || chunkSize > remaining())
                return false;
            auto chunk = readChunk();
            if (chunk.status == QCborStreamReader::Error || !healthy())
                return false;
            if (chunk.status == QCborStreamReader::EndOfString)
                return true;
            value += chunk.data;
        }
    }

    // Decodes the text's UTF-8 ourselves: QCborStreamReader::readString() drops a leading U+FEFF, which
    // would make a paragraph that starts with one a unit shorter than its attribute runs.
    std::optional<QCborValue> readText()
    {
        QByteArray utf8;
        if (!readRawChunks(utf8))
            return std::nullopt;
        // ConvertInitialBom keeps a leading U+FEFF as a character, and Stateless makes a sequence
        // cut off at the end count as an error instead of being held for a later call.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        // decode() converts lazily: assigning to a QString runs it, so hasError() means something
        // only after this line. With auto the check would come too early.
        const QString text = decoder.decode(utf8);
        if (decoder.hasError())
            return std::nullopt;
        return QCborValue(text);
    }

    bool readRawChunks(QByteArray &bytes)
    {
        while (true) {
            const qsizetype chunkSize = reader_.currentStringChunkSize();
            if (chunkSize < 0 || chunkSize > remaining())
                return false;
            const qsizetype start = bytes.size();
            // Grows the buffer for the chunk, which is then read straight into its tail; data() is
            // taken after the resize because that may move the buffer. With 5 bytes held and a
            // chunk of 3, it grows to 8 and the read starts at offset 5.
            bytes.resize(start + chunkSize);
            const auto chunk = reader_.readStringChunk(bytes.data() + start, chunkSize);
            if (chunk.status == QCborStreamReader::Error || !healthy())
                return false;
            // Cuts the buffer back to what was really read; at EndOfString nothing is added.
            bytes.resize(start + (chunk.status == QCborStreamReader::Ok ? chunk.data : 0));
            if (chunk.status == QCborStreamReader::EndOfString)
                return true;
        }
    }

    std::optional<QCborValue> readBytes()
    {
        QByteArray bytes;
        if (!readChunks([this] { return reader_.readByteArray(); }, bytes))
            return std::nullopt;
        return QCborValue(bytes);
    }

    // Checks a container's announced count (each element takes at least one byte) and enters it.
    bool enter(int depth, quint64 itemsPerElement)
    {
        // The root has depth 0, so a maxDepth of 1 allows a root array of plain values but no
        // container inside it.
        if (depth + 1 > limits_.maxDepth)
            return false;
        if (reader_.isLengthKnown()) {
            const quint64 count = reader_.length();
            // The first test also keeps the multiplication from overflowing. A map counts two
            // items per pair: with 59 items left, 30 pairs need 60 and are refused. Containers
            // without an announced count are bounded by readItem() alone, as their elements
            // arrive.
            if (count > quint64(remaining()) || count * itemsPerElement > quint64(limits_.maxItems - items_))
                return false;
        }
        return reader_.enterContainer() && healthy();
    }

    std::optional<QCborValue> readArray(int depth)
    {
        if (!enter(depth, 1))
            return std::nullopt;
        QCborArray array;
        while (healthy() && reader_.hasNext()) {
            std::optional<QCborValue> element = readItem(depth + 1, false);
            if (!element)
                return std::nullopt;
            array.append(*element);
        }
        // leaveContainer() is valid only once the elements are used up, and it puts the reader
        // past the container, so no next() follows.
        if (!healthy() || !reader_.leaveContainer())
            return std::nullopt;
        return QCborValue(array);
    }

    std::optional<QCborValue> readMap(int depth)
    {
        if (!enter(depth, 2))
            return std::nullopt;
        QCborMap map;
        QSet<QString> seenKeys;
        while (healthy() && reader_.hasNext()) {
            if (reader_.type() != QCborStreamReader::String)
                return std::nullopt;
            const std::optional<QCborValue> key = readItem(depth + 1, false);
            // A repeated key fails the whole read; without this check, insert() would let the
            // later value silently replace the earlier one.
            if (!key || seenKeys.contains(key->toString()))
                return std::nullopt;
            seenKeys.insert(key->toString());
            std::optional<QCborValue> value = readItem(depth + 1, false);
            if (!value)
                return std::nullopt;
            map.insert(key->toString(), *value);
        }
        if (!healthy() || !reader_.leaveContainer())
            return std::nullopt;
        return QCborValue(map);
    }

    std::optional<QCborValue> readTagged(int depth)
    {
        const QCborTag tag = reader_.toTag();
        // On a tag, next() steps to the tagged item, not past it. That item is read at the same
        // depth, so a tag adds no nesting level.
        if (!reader_.next() || !healthy())
            return std::nullopt;
        const bool known = quint64(tag) == dateTimeStringTag || quint64(tag) == uuidTag;
        if (!known && !limits_.extraTags.contains(tag))
            return std::nullopt;
        const std::optional<QCborValue> inner = readItem(depth, true);
        if (!inner)
            return std::nullopt;
        if (quint64(tag) == dateTimeStringTag) {
            if (!inner->isString())
                return std::nullopt;
            const QDateTime dateTime = QDateTime::fromString(inner->toString(), Qt::ISODateWithMs);
            if (!dateTime.isValid())
                return std::nullopt;
            return QCborValue(dateTime);
        }
        if (quint64(tag) == uuidTag) {
            // fromRfc4122() needs exactly 16 bytes and gives a null UUID for other sizes, which
            // would pass for a real value.
            if (!inner->isByteArray() || inner->toByteArray().size() != uuidByteCount)
                return std::nullopt;
            return QCborValue(QUuid::fromRfc4122(inner->toByteArray()));
        }
        // A tag from extraTags stays wrapped around its content, whose type is not checked here:
        // that is left to the caller.
        return QCborValue(tag, *inner);
    }

    // Data and limits are held by reference and must outlive the reader, as they do within one
    // readCbor() call.
    const QByteArray &data_;
    QCborStreamReader reader_;
    const CborLimits &limits_;
    // Never reset, so maxItems bounds the whole tree and not each container.
    qsizetype items_ = 0;
};

} // namespace

std::optional<QCborValue> readCbor(const QByteArray &data, const CborLimits &limits)
{
    return BoundedCborReader(data, limits).read();
}

} // namespace qw
