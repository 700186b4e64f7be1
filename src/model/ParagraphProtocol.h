#pragma once

#include "platform/text/AttributedString.h"

#include <optional>

namespace qw {

// What the text system reads and writes alike in the two text holders, Paragraph and Note.
class ParagraphProtocol
{
public:
    virtual ~ParagraphProtocol() = default;

    // The stored rich text; nothing when none is stored or the stored bytes cannot be read.
    virtual std::optional<AttributedString> text() const = 0;
    virtual void setText(const AttributedString &text) = 0;
};

} // namespace qw
