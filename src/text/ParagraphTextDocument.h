#pragma once

#include "platform/text/AttributedString.h"

#include <QList>
#include <QRectF>
#include <QTextDocument>

#include <optional>

namespace qw {

class ExclusionTextLayout;

// The text of one paragraph or side note as the editor shows it: the stored text (at scale 1.0) with its
// font sizes and paragraph metrics multiplied by the window's scale factor. Document positions equal the
// indices of the stored text (every separator character is a block boundary of its own), so character
// indices of embedded objects stay valid in both.
//
// The document lays itself out with an ExclusionTextLayout and keeps no undo history of its own: the
// editor's controller records typing in the document's undo manager.
class ParagraphTextDocument : public QTextDocument
{
    Q_OBJECT

public:
    explicit ParagraphTextDocument(QObject *parent = nullptr);

    ExclusionTextLayout *exclusionLayout() const { return layout_; }
    double scaleFactor() const { return scaleFactor_; }

    // Replaces the whole text by stored text, shown at the current scale factor ("scaled" set true).
    void loadStoredText(const AttributedString &stored);
    // The text as shown, at the scale factor.
    AttributedString displayedText() const;
    // The text at scale 1.0 with "scaled" false over all of it: what the model stores.
    AttributedString plainAttributedText() const;
    // Brings the text to another scale factor, keeping its characters; an empty text only records it.
    void rescale(double scaleFactor);
    // The font (at scale 1.0) that text naming no font of its own is shown in, at the scale factor. Stored
    // text may hold such runs; they keep naming no font.
    void setParagraphTextFont(const Font &font);

    // The size the text needs at the width w: (w, height), the height at least 8 and taking in the item
    // frames; (0, 0) for a width of 0 or less. Lines are measured at w, the width the editor shows them at,
    // so the editor ends with its last line; the layout's width is set back afterwards.
    QSizeF textSize(double width, const QList<QRectF> &itemFrames) const;

    // A range computed on stored text, clamped into this document: negative ends become 0, ends past the
    // text become its length.
    TextRange clampedRange(TextRange range) const;
    // The number of characters, without the paragraph end Qt adds after the last block.
    int textLength() const { return characterCount() - 1; }

protected:
    // Stored text is untrusted: nothing it names is read from files (Qt would read local files).
    QVariant loadResource(int type, const QUrl &name) override;

private:
    void loadDisplayedText(const AttributedString &displayed);
    void showParagraphTextFontAt(double scaleFactor);

    ExclusionTextLayout *layout_;
    double scaleFactor_ = 1.0;
    std::optional<Font> paragraphTextFont_;

    // The last size measured, valid while the text, its formats and the rectangles it flows around stay
    // as they were: a view measures
    // its text several times while it settles, and every measure lays the whole text out twice.
    struct MeasuredSize
    {
        double width = 0.0;
        QList<QRectF> itemFrames;
        QList<QRectF> exclusions;
        QFont defaultFont;
        QSizeF size;
    };
    mutable std::optional<MeasuredSize> lastMeasure_;
};

} // namespace qw
