#pragma once

#include "window/PastingLineEdit.h"

namespace qw {

class DocumentDefaults;
class Page;
class TypingBurst;

// The editable title of a page (placeholder "Page"), in the page title font: every keystroke writes the
// page's title, the keystrokes of one editing being one undo step "Typing". While it has the focus the
// page is the focused page of the menu commands. Without a page (a paragraph whose outermost paragraph
// lies on no page) it shows only its placeholder and edits nothing. A paragraph's own page gives it the
// page that holds the paragraph now, which a move or its undo changes (setPage).
class PageTitleField : public PastingLineEdit
{
    Q_OBJECT

public:
    // The document's page title font (the application's without one), at `scaleFactor` times its size.
    static QFont titleFont(const DocumentDefaults &defaults, double scaleFactor);

    PageTitleField(Page *page, bool editable, QWidget *parent = nullptr);

    Page *page() const { return page_; }
    // Shows and edits `page` from now on (null: none), the focused page of the menu commands while the
    // field has the focus.
    void setPage(Page *page);
    // Shows the page's title unless it is already shown, in the font.
    void refresh(const QFont &font);

private:
    Page *page_ = nullptr;
    bool editable_;
    TypingBurst *typing_;
};

} // namespace qw
