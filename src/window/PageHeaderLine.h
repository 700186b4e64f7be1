#pragma once

#include "window/ViewEnv.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QWidget>

namespace qw {

// The header line at the top of every page of the page area: back and forward in the history on the left,
// then the line's own content (content()), a gap, the previous-page and next-page buttons and the page
// number on the right. The buttons act on the document's page controller. Back and Forward are dimmed
// while the history has nowhere to go, as the View menu's items are; the page buttons stay live (the
// controller ignores a step past either end). While printing the buttons keep their room but show nothing.
class PageHeaderLine : public QWidget
{
    Q_OBJECT

public:
    static constexpr double defaultHeight = 20;

    PageHeaderLine(ViewEnv env, QWidget *parent = nullptr);

    QHBoxLayout *content() const { return content_; }
    void setPageNumberText(const QString &text) { pageNumber_->setText(text); }
    QString pageNumberText() const { return pageNumber_->text(); }

    QToolButton *backButton() const { return back_; }
    QToolButton *forwardButton() const { return forward_; }
    QToolButton *previousPageButton() const { return previous_; }
    QToolButton *nextPageButton() const { return next_; }

    // The icon of a navigation button: the icon theme's, else the style's standard arrow.
    static QIcon navigationIcon(const QString &themeName, QStyle::StandardPixmap fallback, const QWidget *widget);

private:
    QToolButton *makeButton(const QString &themeName, QStyle::StandardPixmap fallback, const QString &toolTip,
                            void (*step)(PageController &));
    void followHistory();

    ViewEnv env_;
    QToolButton *back_;
    QToolButton *forward_;
    QHBoxLayout *content_;
    QToolButton *previous_;
    QToolButton *next_;
    QLabel *pageNumber_;
};

} // namespace qw
