/*
 * Widens a text range by a number of characters on each side, stepping an ICU character iterator
 * from boundary to boundary. setText() has to come before around(), as it attaches the text and
 * records whether the iterator can be used; if not, around() falls back to plain arithmetic.
 */
#include "lists/ContextBounds.h"

#include <algorithm>

namespace qw {

ContextBounds::ContextBounds()
{
    UErrorCode status = U_ZERO_ERROR;
    iterator_.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        iterator_.reset();
}

ContextBounds::~ContextBounds()
{
    utext_close(&text_);
}

void ContextBounds::setText(QStringView text)
{
    length_ = int32_t(text.size());
    UErrorCode status = U_ZERO_ERROR;
    // The UText refers to the caller's UTF-16 data without copying it; opening it again for the
    // next text reuses the same struct.
    utext_openUChars(&text_, reinterpret_cast<const UChar *>(text.utf16()), length_, &status);
    usable_ = iterator_ && U_SUCCESS(status);
    if (usable_)
        iterator_->setText(&text_, status);
    usable_ = usable_ && U_SUCCESS(status);
}

TextRange ContextBounds::around(TextRange range, int count)
{
    const int32_t matchStart = std::clamp<int32_t>(range.location, 0, length_);
    // Clamping the end to at least matchStart keeps the length from going negative: in a text of
    // 10, a range from 8 to 14 becomes 8 to 10.
    const int32_t matchEnd = std::clamp<int32_t>(range.end(), matchStart, length_);
    if (!usable_) {
        // With length 10, a match from 5 to 8 and count 3, this gives start 2 and end 10, so the
        // range {2, 8}.
        const int32_t start = std::max(0, matchStart - count);
        return {start, std::min(length_, matchEnd + count) - start};
    }
    int32_t start = matchStart;
    for (int step = 0; step < count && start > 0; ++step) {
        const int32_t previous = iterator_->preceding(start);
        if (previous == icu::BreakIterator::DONE)
            break;
        start = previous;
    }
    int32_t end = matchEnd;
    for (int step = 0; step < count && end < length_; ++step) {
        const int32_t next = iterator_->following(end);
        if (next == icu::BreakIterator::DONE)
            break;
        end = next;
    }
    return {start, end - start};
}

} // namespace qw
