#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qw {

// Reads the first table of an HTML fragment (as spreadsheets and browsers put it on the clipboard) into a
// grid of texts, without loading anything the HTML names. Cells are <td> and <th>; a cell spanning
// columns is followed by empty texts for the columns it covers; <br> and the ends of paragraphs become line
// feeds; whitespace collapses as HTML shows it; entities are decoded. The text of a table nested in a cell
// joins that cell's text. Nothing when the HTML holds no table row or is larger than the limits allow.
class HtmlTableReader
{
public:
    struct Limits
    {
        qsizetype maximumRows = 10000;
        qsizetype maximumColumns = 1000;
    };

    static std::optional<QList<QStringList>> readTable(const QString &html, Limits limits);
    static std::optional<QList<QStringList>> readTable(const QString &html) { return readTable(html, Limits()); }
    // The text an HTML fragment shows, for prose without a table.
    static QString plainText(const QString &html);
};

} // namespace qw
