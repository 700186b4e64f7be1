/*
 * Ties a frameless, transparent line edit to a paragraph's title in both directions. User edits go
 * out through the typing burst, and refresh() brings in a title changed elsewhere along with the
 * font the caller worked out. Both directions leave a deleted paragraph alone.
 */
#include "structure/ParagraphTitleField.h"

#include "app/FocusedValueRegistry.h"
#include "model/Paragraph.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/store/TypingBurst.h"

namespace qw {

QString ParagraphTitleField::arrowToolTip()
{
    return QStringList{QStringLiteral("-\"Tap\" opens and closes the paragraph"),
                       QStringLiteral("-\"Option-Tap\" open and closes the paragraph and all sub-paragraphs"),
                       QStringLiteral("-\"Command-Tap\" adds the paragraph to the selection"),
                       QStringLiteral("-Drag moves the paragraph")}
        .join(QLatin1Char('\n'));
}

QFont ParagraphTitleField::titleFont(const DocumentDefaults &defaults, double scaleFactor)
{
    Font font = defaults.paragraphTitleFont();
    // A factor of zero or below leaves the size as it is; a 12 point font at factor 1.5 becomes 18
    // points.
    if (scaleFactor != 1.0 && scaleFactor > 0)
        font = font.withSize(font.pointSize() * scaleFactor);
    return font.toQFont();
}

ParagraphTitleField::ParagraphTitleField(Paragraph *paragraph, bool editable, QWidget *parent)
    : PastingLineEdit(parent), paragraph_(paragraph), typing_(new TypingBurst(this))
{
    setFrame(false);
    setReadOnly(!editable);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette transparent = palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    setPalette(transparent);
    setAccessibleName(tr("Paragraph Title"));
    setText(paragraph->title());
    // textEdited reports only the user's edits, not setText(), so a title shown by refresh() is
    // not written back as typing.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &title) {
        if (!paragraph_->isDeleted())
            typing_->edit(paragraph_, [&] { paragraph_->setTitle(title); });
    });
    connect(this, &QLineEdit::editingFinished, typing_, &TypingBurst::end);
    FocusedValues values;
    values.focusedParagraph = paragraph;
    FocusedValueRegistry::shared().publish(this, values);
}

void ParagraphTitleField::refresh(const QFont &font)
{
    if (this->font() != font)
        setFont(font);
    // Typing writes the title at once, so a difference comes from elsewhere (an undo): show it.
    if (!paragraph_->isDeleted() && text() != paragraph_->title()) {
        // setText() moves the cursor to the end, so its place is put back, cut to the new length:
        // cursor 9 in a title now 4 characters long becomes 4.
        const int cursor = cursorPosition();
        setText(paragraph_->title());
        setCursorPosition(std::min(cursor, int(text().size())));
    }
}

} // namespace qw

#include "moc_ParagraphTitleField.cpp"
