/*
 * Fills the window's header line with a link to the table of contents and the page numbers of a
 * list. The numbers are read once at construction, then on each renumbering that the base class
 * reports and whenever an owner calls refreshPageNumber().
 */
#include "lists/views/ListPageHeaderLine.h"

#include "lists/ListPageNumbers.h"
#include "model/PageController.h"
#include "platform/text/Displayable.h"
#include "window/LinkButton.h"

#include <QPushButton>

namespace qw {

ListPageHeaderLine::ListPageHeaderLine(Displayable &list, OwningDocument *document, ViewEnv env, QWidget *parent)
    : PageHeaderLine(env, parent), list_(list), document_(document), tocLink_(new LinkButton(QStringLiteral("TOC"), this))
{
    const double scale = env.print.printing ? env.print.contentScaleFactor : 1.0;
    QFont font = tocLink_->font();
    // A scale of 1.5 gives 18 pixels; a tiny scale such as 0.01 rounds to 0 and is raised to 1,
    // because Qt accepts only pixel sizes above zero.
    font.setPixelSize(std::max(1, qRound(12 * scale)));
    font.setWeight(QFont::DemiBold);
    tocLink_->setFont(font);
    tocLink_->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0px; }"));
    tocLink_->setAccessibleName(QStringLiteral("Table of Contents"));
    content()->setSpacing(5);
    content()->addWidget(tocLink_, 0, Qt::AlignLeft | Qt::AlignTop);
    connect(tocLink_, &QPushButton::clicked, this, [this] {
        // The document is held weakly, so a click after it has gone does nothing.
        if (PageController *pageController = document_ ? document_->pageController() : nullptr)
            pageController->showTableOfContent();
    });
    followRenumbering([this] { refreshPageNumber(); });
    refreshPageNumber();
}

void ListPageHeaderLine::refreshPageNumber()
{
    setPageNumberText(listpagenumbers::headerText(list_, document_));
}

} // namespace qw

#include "moc_ListPageHeaderLine.cpp"
