#pragma once

#include "platform/Alert.h"
#include "platform/Result.h"

#include <QString>

class QMimeData;
class QTextCursor;

namespace qw {

// Text pasted or dropped into paragraph text, reduced to what paragraph text holds: characters with their
// character formats (fonts, colours, underline, strikethrough, links) and paragraph breaks. Pictures (the
// caller tells that they were left out, Insertion), tables, lists and frames of rich text are not taken
// over: the text of list items is, one paragraph each; a table of HTML comes as one line a row, its cells
// separated by tabs (PastedHtml); the cells of an RTF table come one paragraph each. Neither are
// object-replacement characters nor the keys of our placeholders, so pasted text never claims an item,
// anchor or link and document positions keep equal to stored indices.
//
// Rich text is HTML, else RTF (RtfReader: hidden text is left out), else the plain text beside them.
//
// Clipboard data is untrusted, and the paste must take time in proportion to its size: nothing it names is
// loaded; rich text beyond maximumHtmlLength, nested deeper than maximumHtmlDepth (Qt's parser takes time
// with the square of the depth) or making more than maximumHtmlParagraphs paragraphs (each costs Qt's
// parser and the layout far more than a line of plain text) is taken as its plain text; tables are read
// without Qt building a table; plain text longer than maximumTextLength is refused.
// A clipboard with nothing to insert is refused too, and one whose offered forms came without data is
// refused as unreadable (ClipboardFormats), never taken for an empty text.
class PastedText
{
public:
    static constexpr int maximumHtmlLength = 8 * 1024 * 1024;
    static constexpr int maximumHtmlDepth = 64;
    static constexpr int maximumHtmlParagraphs = 100000;
    static constexpr qsizetype maximumTextLength = 8 * 1024 * 1024;

    static bool canInsert(const QMimeData &data);
    // Whether the data has characters to insert, not only markup around an image.
    static bool holdsText(const QMimeData &data);
    // What a paste left out, for the caller to tell.
    struct Insertion
    {
        bool picturesLeftOut = false;
    };

    // Replaces the cursor's selection by the data's text as one edit; the cursor ends after it. Text over
    // the limits, or no text at all, is refused before anything changes, with an error that says why. A range of spreadsheet
    // cells (HTML of one table alone beside its tab-separated text) comes as that text. The sizes the data names are
    // sizes at scale 1.0, as copied text has them; they are shown at `scaleFactor`, the zoom of the text.
    static Result<Insertion> insert(const QMimeData &data, QTextCursor &cursor, double scaleFactor);
    // Tells, once a paste, that the pasted text held pictures and that they were left out.
    static Alert picturesLeftOutAlert();
};

} // namespace qw
