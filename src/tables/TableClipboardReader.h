#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QMimeData;

namespace qw {

// Turns what the clipboard holds into a grid of texts for pasting into table cells. It takes, first
// found: our own cell grid; an HTML table (what spreadsheets offer); an RTF table; tab-separated text;
// plain text. Rich text without a table pastes its text into one cell. In text, CR LF, CR and LF each end
// a line, a final line break adds no line, and TAB separates the values of a line.
//
// Clipboard data is untrusted: a format larger than maximumBytes is not read (when no other form of the data
// can be read, the clipboard is refused as too large), and a grid with more rows or columns than the limits,
// in any of its forms, is refused as a whole (tooLarge), never cut or pasted as text. A clipboard whose
// offered forms came with no data, and nothing else to read, is unreadable, not empty (ClipboardFormats).
class TableClipboardReader
{
public:
    struct Limits
    {
        qsizetype maximumBytes = 16 * 1024 * 1024;
        qsizetype maximumRows = 10000;
        qsizetype maximumColumns = 1000;
    };

    struct Grid
    {
        QList<QStringList> rows;
        bool tooLarge = false;
        bool unreadable = false;
        bool isEmpty() const { return rows.isEmpty(); }
        qsizetype columnCount() const { return rows.isEmpty() ? 0 : rows.constFirst().size(); }
        qsizetype cellCount() const;
    };

    static Grid read(const QMimeData &data, Limits limits);
    static Grid read(const QMimeData &data) { return read(data, Limits()); }
    static Grid readTabSeparated(const QString &text, Limits limits);
    static Grid readTabSeparated(const QString &text) { return readTabSeparated(text, Limits()); }
    static Grid readCellsArchive(const QByteArray &bytes, Limits limits);
};

} // namespace qw
