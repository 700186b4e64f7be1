#pragma once

#include "platform/text/TextRange.h"

#include <QStringView>

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

namespace qw {

// Moves from a range of a text outwards over whole user-perceived characters (grapheme clusters), to take
// the context around a search hit. The text given to setText must outlive the calls that follow it.
class ContextBounds
{
public:
    ContextBounds();
    ~ContextBounds();
    ContextBounds(const ContextBounds &) = delete;
    ContextBounds &operator=(const ContextBounds &) = delete;

    void setText(QStringView text);

    // The range from up to `count` characters before `range` to up to `count` characters after it. Without
    // a usable break iterator, characters are counted as UTF-16 code units.
    TextRange around(TextRange range, int count);

private:
    std::unique_ptr<icu::BreakIterator> iterator_;
    UText text_ = UTEXT_INITIALIZER;
    int32_t length_ = 0;
    bool usable_ = false;
};

} // namespace qw
