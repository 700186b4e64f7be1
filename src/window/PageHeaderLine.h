#pragma once

#include "window/CoalescedCall.h"
#include "window/ViewEnv.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QWidget>

#include <functional>

namespace qw {

class ObjectContext;
struct ObjectChanges;

// The header line at the top of every page of the page area: back and forward in the history on the left,
// then the line's own content (content()), a gap, the previous-page and next-page buttons and the page
// number on the right. The buttons act on the document's page controller and are never disabled (the
// controller ignores a step that has nowhere to go); while printing they keep their room but show nothing.
//
// Every kind of page shows its numbers here, "7 (42)", and they change without a change of the shown
// page: a page added, deleted or moved elsewhere renumbers the pages after it and the last page. The
// line therefore watches the document's changes itself and has its page show its numbers again, once
// after a round of changes that may renumber (see mayRenumberPages), never for typing.
class PageHeaderLine : public QWidget
{
    Q_OBJECT

public:
    static constexpr double defaultHeight = 20;

    PageHeaderLine(ViewEnv env, QWidget *parent = nullptr);

    QHBoxLayout *content() const { return content_; }
    void setPageNumberText(const QString &text) { pageNumber_->setText(text); }
    QString pageNumberText() const { return pageNumber_->text(); }

    // How the page shows its numbers (the page number, and the numbers of any section or chapter links
    // the page puts into content()); run again after changes that may renumber pages, not now. A printed
    // page is laid out once and follows nothing.
    void followRenumbering(std::function<void()> showNumbers);
    bool isRenumberingPending() const { return renumbering_.isScheduled(); }

    // Whether a round of changes can give a page another number or change the last page number: objects
    // inserted or deleted anywhere (list pages count their items too), or sections, chapters or pages
    // moved or renumbered. Typing, which only updates paragraphs, renumbers nothing.
    static bool mayRenumberPages(const ObjectChanges &changes);

    QToolButton *backButton() const { return back_; }
    QToolButton *forwardButton() const { return forward_; }
    QToolButton *previousPageButton() const { return previous_; }
    QToolButton *nextPageButton() const { return next_; }

    // The icon of a navigation button: the icon theme's, else the style's standard arrow.
    static QIcon navigationIcon(const QString &themeName, QStyle::StandardPixmap fallback, const QWidget *widget);

private:
    QToolButton *makeButton(const QString &themeName, QStyle::StandardPixmap fallback, const QString &toolTip,
                            void (*step)(PageController &));
    void showNumbersAgain();

    ViewEnv env_;
    QToolButton *back_;
    QToolButton *forward_;
    QHBoxLayout *content_;
    QToolButton *previous_;
    QToolButton *next_;
    QLabel *pageNumber_;
    std::function<void()> showNumbers_;
    // The changes come from this context; its objects, which the page's numbers read, live as long as it.
    QPointer<ObjectContext> numberedContext_;
    CoalescedCall renumbering_;
};

} // namespace qw
