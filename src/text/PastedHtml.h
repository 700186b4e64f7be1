#pragma once

#include <QChar>
#include <QString>

#include <optional>

namespace qw {

// Pasted HTML read before Qt parses it: what kind of content it is, and the HTML Qt is given.
class PastedHtml
{
public:
    // Whether the body holds one table and nothing else that shows: the range of cells a spreadsheet
    // offers, as against a document selection that holds a table among its paragraphs.
    static bool isTableAlone(const QString &html);

    // Stands for the tab between two cells in flattened HTML, where Qt's parser would make a tab a space;
    // the text is written with tabs in its place.
    static constexpr QChar cellSeparator = QChar(0xFDD2);

    // The HTML as Qt is given it: each row of a table becomes one paragraph whose cells are separated by
    // cellSeparator (the paragraphs of a cell joined by spaces), so that Qt never builds a table. Nothing
    // when the elements nest deeper than PastedText::maximumHtmlDepth or open more than
    // PastedText::maximumHtmlParagraphs paragraphs.
    static std::optional<QString> flattened(const QString &html);
};

} // namespace qw
