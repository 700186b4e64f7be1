#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>

#include <optional>

namespace qw {

// Reads RTF from the clipboard, in one of two forms:
//   - read(): the cells of its first table as a grid of texts, and the plain text of the whole document
//     (paragraphs and cells one line each), for pasting into table cells;
//   - readParagraphs(): its text as paragraphs of runs, each run with the character format paragraph text
//     keeps (font family and size, bold, italic, underline, strikethrough, text and background colour,
//     link), for pasting into paragraph text. The cells of tables are paragraphs of their own.
// Understood: groups; the destinations to skip (style sheets, pictures, headers, footnotes, "\*" groups
// and the like); the font and colour tables; \b \i \ul… \strike \fN \fsN \cfN \cbN \highlightN \plain;
// HYPERLINK fields; \trowd \cell \row; \nestcell, a nested table's cells read as the outer table's (so
// the \nonesttables text meant for readers without nested tables is not); \par \line \tab; \uN with \ucN;
// \'hh in the document's ANSI code page, and escaped characters. Hidden text (\v) is never read: what the
// writer hid is not pasted.
// Input is untrusted: nesting depth, rows, columns and paragraphs are bounded, and anything malformed ends
// the reading with what was read.
class RtfReader
{
public:
    struct Limits
    {
        qsizetype maximumRows = 10000;
        qsizetype maximumColumns = 1000;
        int maximumDepth = 200;
        qsizetype maximumParagraphs = 100000;
    };

    struct Document
    {
        // The rows of the first table; empty when the RTF holds none.
        QList<QStringList> table;
        QString plainText;
        bool tooLarge = false;
    };

    // A stretch of text of one format. The format names only what the RTF says of the text; the rest is
    // the reader's to choose (as pasted text takes the format it is typed with).
    struct Run
    {
        QString text;
        QTextCharFormat format;
        friend bool operator==(const Run &, const Run &) = default;
    };
    using Paragraph = QList<Run>;

    // The clipboard's names for RTF.
    static inline const QStringList mimeTypes = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")};

    static bool looksLikeRtf(const QByteArray &data) { return data.startsWith("{\\rtf"); }
    static Document read(const QByteArray &rtf, Limits limits);
    static Document read(const QByteArray &rtf) { return read(rtf, Limits()); }
    // The paragraphs of the text, and whether the RTF held pictures (\pict), which are not read.
    struct FormattedText
    {
        QList<Paragraph> paragraphs;
        bool picturesLeftOut = false;
    };

    // Nothing when the data is no RTF or makes more paragraphs than the limit allows. A final paragraph
    // break adds no empty paragraph.
    static std::optional<FormattedText> readParagraphs(const QByteArray &rtf, Limits limits);
    static std::optional<FormattedText> readParagraphs(const QByteArray &rtf) { return readParagraphs(rtf, Limits()); }
};

} // namespace qw
