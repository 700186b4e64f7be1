#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qw {

// Reads the first table of an HTML fragment (as spreadsheets and browsers put it on the clipboard) into a
// grid of texts, without loading anything the HTML names. Cells are <td> and <th>; a cell spanning
// columns is followed by empty texts for the columns it covers; <br> and the ends of paragraphs become line
// feeds; whitespace collapses as HTML shows it; entities are decoded. The text of a table nested in a cell
// joins that cell's text. No rows when the HTML holds no table row; a table with more rows or columns than
// the limits allow is refused as a whole (tooLarge, no rows), never cut or read as prose.
class HtmlTableReader
{
public:
    struct Limits
    {
        qsizetype maximumRows = 10000;
        qsizetype maximumColumns = 1000;
    };

    struct Table
    {
        QList<QStringList> rows;
        bool tooLarge = false;
    };

    static Table readTable(const QString &html, Limits limits);
    static Table readTable(const QString &html) { return readTable(html, Limits()); }
    // The text an HTML fragment shows, for prose without a table.
    static QString plainText(const QString &html);
};

} // namespace qw
