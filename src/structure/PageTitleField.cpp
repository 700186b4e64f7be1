/*
 * Ties a line edit to the title of a page in both directions. Text typed by the user goes through
 * the typing burst into the page, and the end of editing closes that burst. In the other direction
 * setPage() and refresh() put the page's title in with setText(), which sends no textEdited and so
 * never writes back.
 */
#include "structure/PageTitleField.h"

#include "app/FocusedValueRegistry.h"
#include "model/Page.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/store/TypingBurst.h"

namespace qw {

QFont PageTitleField::titleFont(const DocumentDefaults &defaults, double scaleFactor)
{
    Font font = defaults.pageTitleFont();
    // A factor of 0 or less leaves the size as it is; 12 points at 1.5 give 18.
    if (scaleFactor != 1.0 && scaleFactor > 0)
        font = font.withSize(font.pointSize() * scaleFactor);
    return font.toQFont();
}

PageTitleField::PageTitleField(Page *page, bool editable, QWidget *parent)
    : PastingLineEdit(parent), editable_(editable), typing_(new TypingBurst(this))
{
    setFrame(false);
    setPlaceholderText(tr("Page"));
    QPalette transparent = palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    setPalette(transparent);
    setAccessibleName(tr("Page Title"));
    connect(this, &QLineEdit::textEdited, this, [this](const QString &title) {
        if (page_ && !page_->isDeleted())
            typing_->edit(page_, [&] { page_->setTitle(title); });
    });
    connect(this, &QLineEdit::editingFinished, typing_, &TypingBurst::end);
    // Needed when `page` is null: setPage() then finds page_ null already and returns before it
    // sets the read-only state.
    setReadOnly(true);
    setPage(page);
}

void PageTitleField::setPage(Page *page)
{
    if (page == page_)
        return;
    page_ = page;
    setReadOnly(!editable_ || !page);
    setText(page ? page->title() : QString());
    FocusedValues values;
    values.focusedPage = page;
    // Without a page there is nothing to publish: the former page is withdrawn.
    FocusedValueRegistry::shared().publish(this, values);
}

void PageTitleField::refresh(const QFont &font)
{
    if (this->font() != font)
        setFont(font);
    // Typing writes the title at once, so a difference comes from elsewhere (an undo): show it.
    if (page_ && !page_->isDeleted() && text() != page_->title()) {
        // setText() moves the cursor to the end, so its place is put back, cut to the new length:
        // 8 in a title now 5 long becomes 5.
        const int cursor = cursorPosition();
        setText(page_->title());
        setCursorPosition(std::min(cursor, int(text().size())));
    }
}

} // namespace qw

#include "moc_PageTitleField.cpp"
