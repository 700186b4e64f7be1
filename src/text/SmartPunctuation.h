#pragma once

#include <QString>

namespace qw {

// Typographic substitutions as the user types: straight quotes become opening or closing curly quotes by
// what stands before them, and two hyphens become an em dash.
struct SmartPunctuation
{
    // How many characters before the insertion point to replace, and by what; nothing to do when `text`
    // is empty.
    struct Substitution
    {
        int replacedBefore = 0;
        QString text;
    };

    // `before` is the character before the insertion point (a null QChar at the start of a paragraph).
    static Substitution forTyped(QChar typed, QChar before);
};

} // namespace qw
