#include "structure/PageViewPageHeaderLine.h"

#include "structure/NavigationHeaderLineLinks.h"

namespace qw {

PageViewPageHeaderLine::PageViewPageHeaderLine(ViewEnv env, bool forParagraphPage, QWidget *parent)
    : PageHeaderLine(env, parent), links_(new NavigationHeaderLineLinks(env, forParagraphPage, this)),
      numberingDocument_(env.document.data())
{
    content()->addWidget(links_);
    // The links show the section's and chapter's numbers, which move with the pages' too.
    followRenumbering([this] { refresh(page_); });
}

void PageViewPageHeaderLine::refresh(Page *page)
{
    page_ = page;
    const NavigationHeaderLineTexts texts = NavigationHeaderLineTexts::forPage(page, numberingDocument_);
    links_->refresh(page, texts);
    setPageNumberText(texts.pageNumberText);
}

} // namespace qw

#include "moc_PageViewPageHeaderLine.cpp"
