/*
 * Keeps a one-line text field as large as its text and passes that size to the item's view state.
 * Typing writes to the reference through a TypingBurst, which ends with the editing; typing and
 * refresh() both finish in measure(). The item's frame does not follow each keystroke: it changes
 * on Return or when other code calls fitItemFrame().
 */
#include "media/FileReferenceLegend.h"

#include "media/ItemLegend.h"
#include "media/LegendField.h"
#include "model/FileReference.h"
#include "platform/store/TypingBurst.h"
#include "platform/text/Font.h"
#include "window/ParagraphItemViewState.h"
#include "window/ParagraphViewState.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace qw {

FileReferenceLegend::FileReferenceLegend(FileReference *reference, ParagraphItemViewState *state, QWidget *parent)
    : QWidget(parent), reference_(reference), state_(state), field_(new LegendField(this)), typing_(new TypingBurst(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field_, 0, Qt::AlignTop);
    field_->setFrame(false);
    field_->setPlaceholderText(QLatin1String(placeholder));
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    // textEdited reports the user's edits only, so the setText() in refresh() is not written back
    // to the reference.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (reference_ && !reference_->isDeleted())
            typing_->edit(reference_, [&] { reference_->setLegend(text); });
        measure();
    });
    connect(field_, &QLineEdit::editingFinished, typing_, &TypingBurst::end);
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        fitItemFrame(state_, legendSize_);
        if (state_->exclusionPathsRequireUpdate())
            state_->requestExclusionPathUpdate();
    });
    refresh(1.0);
}

void FileReferenceLegend::refresh(double scale)
{
    if (!reference_ || reference_->isDeleted())
        return;
    field_->setFont(ItemLegend::scaledLegendFont(reference_, scale).toQFont());
    // A field with the focus keeps its text, so a refresh during typing neither replaces it nor
    // moves the cursor.
    if (!field_->hasFocus() && field_->text() != reference_->legend())
        field_->setText(reference_->legend());
    measure();
}

void FileReferenceLegend::measure()
{
    const QFontMetricsF metrics(field_->font());
    const QString shown = field_->text().isEmpty() ? QLatin1String(placeholder) : field_->text();
    // Rounded up so that no part of a glyph is cut: an advance of 41.3 and a height of 15.2 give
    // 42 + 8 = 50 by 16 + 2 = 18.
    legendSize_ = QSizeF(std::ceil(metrics.horizontalAdvance(shown)) + 8, std::ceil(metrics.height()) + 2);
    field_->setFixedSize(legendSize_.toSize());
    state_->legendSize = legendSize_;
}

void FileReferenceLegend::hidePlaceholder()
{
    // measure() uses the constant, not the field's placeholder text, so the size stays.
    field_->setPlaceholderText(QString());
}

void FileReferenceLegend::fitItemFrame(ParagraphItemViewState *state, QSizeF legendSize)
{
    // A legend of 50 x 18 gives a frame of 82 x 32.
    state->setItemFrame(QRectF(state->itemFrame().topLeft(), frameSize(legendSize)));
    if (ParagraphViewState *text = state->paragraphViewState())
        text->requests().setRequiresContentSizeRefresh(true);
}

} // namespace qw

#include "moc_FileReferenceLegend.cpp"
