#pragma once

#include "platform/text/TextRange.h"

#include <QString>

class QMimeData;
class QTextCursor;

namespace qw {

class ParagraphTextController;

// Anchors carried by cut and paste. Pasted text never brings placeholders along (PastedText strips them),
// so copying text never makes two places claim one anchor. Cutting text that holds anchors puts their ids
// and places beside the text; pasting it puts back the placeholder of each such anchor that lost its own
// (it was cut, not copied) and belongs to the same document, moving the anchor to the receiving paragraph.
// Data naming anchors that still have their placeholder, or that the document does not hold, changes
// nothing.
class MovedAnchors
{
public:
    static inline const QString mimeType = QStringLiteral("application/x-quirewright-moved-anchors");
    static constexpr int maximumEntries = 1000;

    // Adds the anchors within the selection to the data.
    static void write(const ParagraphTextController &text, TextRange selection, QMimeData &data);
    // After the data's text was pasted from `pasteStart`: puts the placeholders of orphaned anchors back at
    // their places in the pasted text, through the cursor (so they are part of the paste's undo step).
    static void restore(ParagraphTextController &text, const QMimeData &data, int pasteStart, int pasteEnd,
                        QTextCursor &cursor);
};

} // namespace qw
