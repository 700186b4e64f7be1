#include "structure/PageViewPageHeaderLine.h"

#include "structure/NavigationHeaderLineLinks.h"

namespace qw {

PageViewPageHeaderLine::PageViewPageHeaderLine(ViewEnv env, bool forParagraphPage, QWidget *parent)
    : PageHeaderLine(env, parent), links_(new NavigationHeaderLineLinks(env, forParagraphPage, this)),
      numberingDocument_(env.document.data())
{
    content()->addWidget(links_);
}

void PageViewPageHeaderLine::refresh(Page *page)
{
    const NavigationHeaderLineTexts texts = NavigationHeaderLineTexts::forPage(page, numberingDocument_);
    links_->refresh(page, texts);
    setPageNumberText(texts.pageNumberText);
}

} // namespace qw
