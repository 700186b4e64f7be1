#pragma once

#include "platform/text/AttributedString.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace qw {

// Writes rich text as RTF (version 1, Unicode characters as \uN? with an ASCII fallback), readable by
// word processors such as LibreOffice and Word.
//
// What is written: fonts (family, size, bold from semibold up, italic), foreground and background colours
// (alpha blended over white), underline and strikethrough, links as HYPERLINK fields, paragraph layout
// (alignment, line height, spacing before and after, indents, tab stops) and text tables, with their
// borders, padding and cell backgrounds. Pictures are embedded (PNG and JPEG as they are, other image
// formats converted to PNG); other attachments become links to their file. Model placeholders (paragraph
// items, anchors, links to anchors) carry nothing a reader could show and are left out.
//
// RtfStreamWriter writes the same document from a text given in pieces, for texts too long to hold whole.
//
// Limits: the page is A4 with margins of one inch; tables take the fixed widths their layout gives (an
// automatic table shares the text width equally among its columns); a table nested in a table cell is
// written as paragraphs of the outer cell.
class RtfWriter
{
public:
    struct Options
    {
        // The family written for fonts that stand for the desktop's system font (an empty family). Empty:
        // the family of the application's font, or "Helvetica" without a QGuiApplication.
        QString systemFontFamily;
        // Attachments stored as files next to the RTF (in an RTFD package): position of the attachment
        // character in the text → the file's name, relative to the RTF file. Attachments that are not
        // pictures are written as links to these files; pictures are embedded all the same.
        QHash<int, QString> attachmentFileNames;
    };

    RtfWriter() = default;
    explicit RtfWriter(Options options);

    // The RTF document of the whole text. Image attachments given by path are read from disk.
    QByteArray write(const AttributedString &text) const;

    // A link value as a URL for a HYPERLINK field: parsed leniently and fully percent-encoded, so that a
    // "file://" link to a path with spaces becomes a proper file URL. Empty for a value that is no URL.
    static QString encodedLink(const QString &link);

private:
    Options options_;
};

} // namespace qw
