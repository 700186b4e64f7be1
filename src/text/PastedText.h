#pragma once

class QMimeData;
class QTextCursor;

namespace qw {

// Text pasted or dropped into paragraph text, reduced to what paragraph text holds: characters with their
// character formats (fonts, colours, underline, strikethrough, links) and paragraph breaks. Images,
// tables, lists and frames of rich text are not taken over (the text of table cells and list items is,
// one paragraph each), and neither are object-replacement characters nor the keys of our placeholders, so
// pasted text never claims an item, anchor or link and document positions keep equal to stored indices.
// Clipboard data is untrusted: nothing it names is loaded, and rich text beyond maximumHtmlLength is taken
// as its plain text.
class PastedText
{
public:
    static constexpr int maximumHtmlLength = 8 * 1024 * 1024;

    static bool canInsert(const QMimeData &data);
    // Whether the data has characters to insert, not only markup around an image.
    static bool holdsText(const QMimeData &data);
    // Replaces the cursor's selection by the data's text as one edit; the cursor ends after it.
    static void insert(const QMimeData &data, QTextCursor &cursor);
};

} // namespace qw
