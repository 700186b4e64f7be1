/*
 * Keeps the number label and the editable field in step with the item, in both directions. Typing
 * goes from the field into the item through a typing burst, while refresh() brings the item's
 * number, text and fonts back to the widgets. The constructor ends with a refresh at scale 1, so
 * the line is filled in before its owner knows the window's scale.
 */
#include "media/ItemLegend.h"

#include "items/ItemCaption.h"
#include "items/ItemNumbers.h"
#include "media/LegendField.h"
#include "model/OwningDocument.h"
#include "model/ParagraphItem.h"
#include "platform/store/TypingBurst.h"
#include "platform/text/Font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace qw {

ItemLegend::ItemLegend(ParagraphItem *item, const QString &label, const QString &placeholder, QWidget *parent)
    : QWidget(parent), item_(item), labelText_(label), placeholder_(placeholder), label_(new QLabel(this)),
      field_(new LegendField(this)), typing_(new TypingBurst(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(label_, 0, Qt::AlignTop);
    row->addWidget(field_, 0, Qt::AlignTop);
    row->addStretch();
    field_->setFrame(false);
    field_->setPlaceholderText(placeholder);
    // A read-only document's legend is shown, never typed into.
    field_->setReadOnly(item && !item->isEditable());
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    // This signal comes from the user's typing alone, not from setText(), so a refresh never
    // writes the legend back into the item.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (item_ && !item_->isDeleted())
            typing_->edit(item_, [&] { item_->setLegend(text); });
    });
    // Return or losing the focus closes the burst, so typing after that makes a new undo step.
    connect(field_, &QLineEdit::editingFinished, typing_, &TypingBurst::end);
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        // Looked up at each press, so it can be set after construction or left empty.
        if (submit)
            submit();
    });
    refresh(1.0);
}

Font ItemLegend::scaledLegendFont(const ParagraphItem *item, double scale)
{
    const OwningDocument *document = item ? item->owningDocument() : nullptr;
    const Font font = ItemCaption::legendFont(document ? document->documentDefaults() : nullptr);
    // A legend font of 12 points becomes 18 at scale 1.5.
    return font.withSize(font.pointSize() * scale);
}

void ItemLegend::refresh(double scale)
{
    if (!item_ || item_->isDeleted())
        return;
    const Font font = scaledLegendFont(item_, scale);
    label_->setFont(font.bold().toQFont());
    label_->setText(labelText_ + QString::number(ItemNumbers::number(item_)) + QLatin1Char(':'));
    field_->setFont(font.toQFont());
    // While the user is in the field its text is left alone, as setting it would move the cursor
    // to the end.
    if (!field_->hasFocus() && field_->text() != item_->legend())
        field_->setText(item_->legend());
    // As wide as its text (or placeholder), never squeezed by the item.
    const QString shown = field_->text().isEmpty() ? placeholder_ : field_->text();
    // The 12 extra leaves room for the field's own margins: a text 80 wide gets a field of 92.
    field_->setFixedWidth(QFontMetrics(field_->font()).horizontalAdvance(shown) + 12);
}

void ItemLegend::hidePlaceholder()
{
    // Only the field forgets the words; placeholder_ keeps them, and refresh() goes on measuring
    // an empty legend by it.
    field_->setPlaceholderText(QString());
}

} // namespace qw

#include "moc_ItemLegend.cpp"
