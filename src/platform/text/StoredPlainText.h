#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qw {

// The plain characters of a stored attributed string (a value sealed by TextValueCoding, see there for its
// form), read without decoding the attribute runs, which is most of the cost of a full decode. The bytes
// must be one well-formed CBOR item in the form the encoder writes, in either text format: the envelope's
// "format", "type" and "value" entries with "value" last, and the text first in the payload (its first field,
// or its first entry "string"), in valid UTF-8; the rest of the payload is stepped over unread. Nothing for any other bytes; a caller that must read every valid
// value then falls back to the full decode.
std::optional<QString> storedPlainText(const QByteArray &stored);

} // namespace qw
