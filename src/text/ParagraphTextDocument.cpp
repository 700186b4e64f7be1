#include "text/ParagraphTextDocument.h"

#include "text/ExclusionTextLayout.h"
#include "text/PlaceholderMarks.h"
#include "text/TextScaling.h"

#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace qw {

ParagraphTextDocument::ParagraphTextDocument(QObject *parent)
    : QTextDocument(parent), layout_(new ExclusionTextLayout(this))
{
    setDocumentLayout(layout_);
    setDocumentMargin(0.0);
    setUndoRedoEnabled(false);
    // Any change of the text or its formats changes what a measure gives (the default font and the
    // exclusions are part of the measure's key).
    connect(this, &QTextDocument::contentsChange, this, [this] { lastMeasure_.reset(); });
    // A measure taken while the text was not laid out in full was an estimate.
    connect(layout_, &ExclusionTextLayout::laidOutInFull, this, [this] { lastMeasure_.reset(); });
}

void ParagraphTextDocument::loadStoredText(const AttributedString &stored)
{
    loadDisplayedText(markedScaled(scaleAttributedString(stored, scaleFactor_), true));
}

void ParagraphTextDocument::loadDisplayedText(const AttributedString &displayed)
{
    // Undo stays off: loading is no edit, and Qt would clear the history anyway.
    layout_->setSuspended(true);
    // One edit for the whole text: outside an edit block Qt places the cursor on the block's lines after
    // every inserted run, which itemizes the block again each time.
    QTextCursor wholeLoad(this);
    wholeLoad.beginEditBlock();
    displayed.writeTo(*this, AttributedString::BlockSeparators::single);
    // Most texts hold no placeholder: looking at the string spares reading every run of the document.
    if (displayed.string().contains(QChar::ObjectReplacementCharacter))
        PlaceholderMarks::markPlaceholders(*this);
    wholeLoad.endEditBlock();
    layout_->setSuspended(false);
}

AttributedString ParagraphTextDocument::displayedText() const
{
    return AttributedString::fromTextDocument(*this);
}

AttributedString ParagraphTextDocument::plainAttributedText() const
{
    // Each distinct run is scaled and marked once as it is read: the same as scaling and marking the
    // displayed text, without walking its runs twice more.
    const double factor = 1.0 / scaleFactor_;
    return AttributedString::fromTextDocument(*this, [factor](TextAttributes attributes) {
        TextAttributes stored = *scaleAttributes(std::move(attributes), factor);
        stored.set(TextAttributeKey::scaled, false);
        return stored;
    });
}

void ParagraphTextDocument::rescale(double scaleFactor)
{
    if (scaleFactor <= 0.0 || scaleFactor == scaleFactor_)
        return;
    const double ratio = scaleFactor / scaleFactor_;
    showParagraphTextFontAt(scaleFactor);
    if (textLength() > 0) {
        loadDisplayedText(scaleAttributedString(displayedText(), ratio));
    } else {
        // An empty text keeps what the first character typed will look like in its block; it follows the
        // scale too, so that character is stored at the size it has at scale 1.0.
        const std::optional<TextAttributes> typing =
            scaleAttributes(AttributedString::attributesOf(begin().charFormat()), ratio);
        QTextCursor(this).setBlockCharFormat(AttributedString::charFormatFor(*typing));
    }
    scaleFactor_ = scaleFactor;
}

void ParagraphTextDocument::setParagraphTextFont(const Font &font)
{
    paragraphTextFont_ = font;
    showParagraphTextFontAt(scaleFactor_);
}

void ParagraphTextDocument::showParagraphTextFontAt(double scaleFactor)
{
    if (!paragraphTextFont_)
        return;
    // A new default font lays the whole text out again: the font shown already changes nothing.
    const QFont shown = paragraphTextFont_->withSize(paragraphTextFont_->pointSize() * scaleFactor).toQFont();
    if (defaultFont() != shown)
        setDefaultFont(shown);
}

QSizeF ParagraphTextDocument::textSize(double width, const QList<QRectF> &itemFrames) const
{
    if (width <= 0.0)
        return {0.0, 0.0};
    if (lastMeasure_ && lastMeasure_->width == width && lastMeasure_->itemFrames == itemFrames
        && lastMeasure_->exclusions == layout_->exclusionRects() && lastMeasure_->defaultFont == defaultFont())
        return lastMeasure_->size;
    constexpr double minimumExtent = 8.0;
    const QRectF used = layout_->usedRectAtWidth(width);
    QRectF united(0.0, 0.0, std::max(used.width(), minimumExtent), std::max(used.bottom(), minimumExtent));
    for (const QRectF &frame : itemFrames)
        united = united.united(frame);
    const QSizeF size(width, united.height());
    lastMeasure_ = MeasuredSize{width, itemFrames, layout_->exclusionRects(), defaultFont(), size};
    return size;
}

QVariant ParagraphTextDocument::loadResource(int type, const QUrl &name)
{
    Q_UNUSED(type);
    Q_UNUSED(name);
    return {};
}

TextRange ParagraphTextDocument::clampedRange(TextRange range) const
{
    const int length = textLength();
    const int start = std::clamp(range.location, 0, length);
    const int end = std::clamp(range.location + std::max(0, range.length), start, length);
    return {start, end - start};
}

} // namespace qw

#include "moc_ParagraphTextDocument.cpp"
