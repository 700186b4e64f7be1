#pragma once

#include <QByteArray>
#include <QtCborCommon>
#include <QCborValue>
#include <QList>

#include <optional>

namespace qw {

// Bounds for reading untrusted CBOR.
struct CborLimits
{
    qsizetype maxBytes = 64 * 1024 * 1024;
    int maxDepth = 32;           // nested arrays and maps; the root container is depth 1
    qsizetype maxItems = 1'000'000; // data items of every kind, keys included
    // Tags kept as tagged values besides date-time strings (0) and UUIDs (37), which become QCborValue's
    // date-time and UUID types. Every other tag makes the input unreadable.
    QList<QCborTag> extraTags;
};

// Reads exactly one CBOR data item that fills the whole input, within the limits, or nothing. Accepted:
// integers that fit 64 bits, finite floating-point numbers, true, false, valid UTF-8 text, byte strings, arrays,
// maps with unique text keys, valid date-time strings (tag 0), 16-byte UUIDs (tag 37) and the extra tags around
// any accepted item but another tag. Refused: null, undefined, other simple values, trailing bytes, and any
// length or count larger than what is left of the input. Nothing is allocated from a count before it is checked.
std::optional<QCborValue> readCbor(const QByteArray &data, const CborLimits &limits = {});

} // namespace qw
