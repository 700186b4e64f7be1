/*
 * Checks that text is made well-formed UTF-16 without changing its length: a surrogate with no
 * partner becomes U+FFFD, and proper pairs are left alone. A table of inputs covers both halves
 * alone, reversed and next to a pair.
 */
#include "platform/WellFormedText.h"

#include <gtest/gtest.h>

using qw::withLoneSurrogatesReplaced;

namespace {

// Appends raw code units one by one, so a test can hold halves that are no valid text by
// themselves.
QString units(std::initializer_list<char16_t> codes)
{
    QString text;
    for (char16_t code : codes)
        text.append(QChar(code));
    return text;
}

} // namespace

TEST(WellFormedText, ReplacesEachLoneSurrogateByOneReplacementCharacter)
{
    constexpr char16_t high = 0xD83D, low = 0xDE00, replacement = 0xFFFD;
    const struct
    {
        const char *name;
        QString text;
        QString expected;
    } cases[] = {
        {"plain text stays", units({'a', 'b'}), units({'a', 'b'})},
        {"a pair stays", units({'a', high, low, 'b'}), units({'a', high, low, 'b'})},
        {"a high one alone", units({'a', high, 'b'}), units({'a', replacement, 'b'})},
        {"a high one at the end", units({'a', high}), units({'a', replacement})},
        {"a low one alone", units({low, 'b'}), units({replacement, 'b'})},
        {"two high ones before a low one", units({high, high, low}), units({replacement, high, low})},
        {"a reversed pair", units({low, high}), units({replacement, replacement})},
        {"a pair after a lone low one", units({low, high, low}), units({replacement, high, low})},
    };
    for (const auto &testCase : cases) {
        const QString result = withLoneSurrogatesReplaced(testCase.text);
        EXPECT_EQ(result, testCase.expected) << testCase.name;
        // One unit replaces one unit, so positions in the text stay the same.
        EXPECT_EQ(result.size(), testCase.text.size()) << testCase.name;
    }
}
