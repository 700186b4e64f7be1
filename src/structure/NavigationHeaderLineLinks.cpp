/*
 * Builds the row of links to the table of contents, section and chapter in a page's header line,
 * and the texts for it. forPage turns a page into texts and visibility flags; refresh puts them on
 * the widgets and remembers the page. A click on the section or chapter link looks up its target
 * from that remembered page and asks the document's page controller to go there, so these two do
 * nothing until refresh has supplied a page.
 */
#include "structure/NavigationHeaderLineLinks.h"

#include "app/QuirewrightDocument.h"
#include "model/Chapter.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Section.h"
#include "window/LinkButton.h"

#include <QHBoxLayout>
#include <QLabel>

namespace qw {

NavigationHeaderLineTexts NavigationHeaderLineTexts::forPage(const Page *page, const OwningDocument *document)
{
    NavigationHeaderLineTexts texts;
    // Each step is null when the one before it is, so a missing or deleted page, or one outside a
    // chapter, shows neither link, and the hidden texts fall back to 0, as in "Section 0".
    const Chapter *chapter = page && !page->isDeleted() ? page->chapter() : nullptr;
    const Section *section = chapter ? chapter->section() : nullptr;
    texts.showsSection = section && !section->hidden();
    texts.sectionText = QStringLiteral("Section %1").arg(section ? section->number() : 0);
    texts.showsChapter = chapter && !chapter->hidden();
    texts.chapterText = QStringLiteral("Chapter %1").arg(chapter ? chapter->number() : 0);
    // Page 7 in a document whose last page is 120 gives "7 (120)"; a missing page or document puts
    // 0 in its place.
    texts.pageNumberText = QStringLiteral("%1 (%2)").arg(page && !page->isDeleted() ? page->pageNumber() : 0)
                               .arg(document ? document->lastPageNumber() : 0);
    return texts;
}

// env_ takes over env, so scale_ must read env_ and not the moved-from parameter, which needs env_
// declared before scale_. Both scale members must be set before the body runs, because the links
// and colons get their fonts as they are made.
NavigationHeaderLineLinks::NavigationHeaderLineLinks(ViewEnv env, bool scaleLabelsAgain, QWidget *parent)
    : QWidget(parent)
    , env_(std::move(env))
    , scale_(env_.print.printing ? env_.print.contentScaleFactor : 1.0)
    , scaleLabelsAgain_(scaleLabelsAgain)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    // One style sheet for the three links: each of its own would give each link a style of its own to
    // build and polish, on every page header and every printed page. The links take their colour from
    // the palette themselves.
    setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0px; }"
                                 "QPushButton:hover { text-decoration: underline; }"));
    toc_ = makeLink(tr("TOC"));
    sectionColon_ = makeColon();
    section_ = makeLink(QString());
    chapterColon_ = makeColon();
    chapter_ = makeLink(QString());
    // The casts give the list one common type; without them it could not be deduced from buttons
    // and labels together.
    for (QWidget *item : {static_cast<QWidget *>(toc_), static_cast<QWidget *>(sectionColon_),
                          static_cast<QWidget *>(section_), static_cast<QWidget *>(chapterColon_),
                          static_cast<QWidget *>(chapter_)})
        row->addWidget(item, 0, Qt::AlignVCenter);

    // The guarded pointer is copied into the handlers and checked at each click, as the document
    // may be gone before the links are.
    QPointer<QuirewrightDocument> document = env_.document;
    connect(toc_, &QPushButton::clicked, this, [document] {
        if (document && document->pageController())
            document->pageController()->showTableOfContent();
    });
    connect(section_, &QPushButton::clicked, this, [this, document] {
        const Chapter *chapter = page_ && !page_->isDeleted() ? page_->chapter() : nullptr;
        if (document && document->pageController() && chapter && chapter->section())
            document->pageController()->navigate(chapter->section()->id());
    });
    connect(chapter_, &QPushButton::clicked, this, [this, document] {
        Chapter *chapter = page_ && !page_->isDeleted() ? page_->chapter() : nullptr;
        if (document && document->pageController() && chapter)
            document->pageController()->navigate(chapter->id());
    });
}

QFont NavigationHeaderLineLinks::linkFont() const
{
    QFont font = this->font();
    // At scale 1.5 this is 18 pixels. The floor of 1 is there because Qt does not accept a pixel
    // size of 0 or less.
    font.setPixelSize(std::max(1, qRound(12 * scale_)));
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont NavigationHeaderLineLinks::linkLabelFont() const
{
    QFont font = linkFont();
    // Applies the scale a second time to the links but not to the colons: at 1.5 the links get 27
    // pixels and the colons stay at 18.
    if (scaleLabelsAgain_)
        font.setPixelSize(std::max(1, qRound(12 * scale_ * scale_)));
    return font;
}

QPushButton *NavigationHeaderLineLinks::makeLink(const QString &text)
{
    auto *link = new LinkButton(text, this);
    link->setFont(linkLabelFont());
    return link;
}

QLabel *NavigationHeaderLineLinks::makeColon()
{
    auto *colon = new QLabel(tr(":"), this);
    colon->setFont(linkFont());
    return colon;
}

void NavigationHeaderLineLinks::refresh(Page *page, const NavigationHeaderLineTexts &texts)
{
    page_ = page;
    // A colon belongs to the link after it, so the two are shown or hidden together; the TOC link
    // stays visible.
    sectionColon_->setVisible(texts.showsSection);
    section_->setVisible(texts.showsSection);
    section_->setText(texts.sectionText);
    chapterColon_->setVisible(texts.showsChapter);
    chapter_->setVisible(texts.showsChapter);
    chapter_->setText(texts.chapterText);
}

} // namespace qw

#include "moc_NavigationHeaderLineLinks.cpp"
