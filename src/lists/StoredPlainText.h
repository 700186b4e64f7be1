#pragma once

#include <QString>

#include <optional>

namespace qw {

class ParagraphProtocol;

// The plain characters of a paragraph's or note's stored rich text, for searching. Reads only the string
// of the stored value (see TextValueCoding.h for its form) and so skips decoding the attribute runs, which
// is most of the cost of a full decode; a stored value that does not read plainly falls back to the full
// decode. Nothing when there is no readable text.
std::optional<QString> storedPlainText(const ParagraphProtocol &holder);

} // namespace qw
