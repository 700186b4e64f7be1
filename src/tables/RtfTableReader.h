#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qw {

// Reads RTF from the clipboard: the cells of its first table as a grid of texts, and the plain text of
// the whole document. Only what a table's texts need is understood: groups, the destinations to skip
// (font and colour tables, style sheets, pictures, fields' instructions, "\*" groups), \trowd \cell \row,
// \par \line \tab, \uN with \ucN, \'hh in the document's ANSI code page, and escaped characters. A
// paragraph break inside a cell is a line feed of its text. Input is untrusted: nesting depth, rows and
// columns are bounded, and anything malformed ends the reading with what was read.
class RtfTableReader
{
public:
    struct Limits
    {
        qsizetype maximumRows = 10000;
        qsizetype maximumColumns = 1000;
        int maximumDepth = 200;
    };

    struct Document
    {
        // The rows of the first table; empty when the RTF holds none.
        QList<QStringList> table;
        QString plainText;
        bool tooLarge = false;
    };

    static bool looksLikeRtf(const QByteArray &data) { return data.startsWith("{\\rtf"); }
    static Document read(const QByteArray &rtf, Limits limits);
    static Document read(const QByteArray &rtf) { return read(rtf, Limits()); }
};

} // namespace qw
