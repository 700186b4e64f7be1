/*
 * Fills a page header with a "TOC" link and, for a chapter, a colon and a link to its section.
 * Both public forms delegate to one constructor that builds the common part, then add their own
 * and call refresh(). That method sets fonts, the section link and the page number, and runs again
 * whenever the header reports renumbering.
 */
#include "structure/OutlinePageHeaderLine.h"

#include "lists/ListPageNumbers.h"
#include "model/Chapter.h"
#include "model/Section.h"

namespace qw {

OutlinePageHeaderLine::OutlinePageHeaderLine(SharedOutlineContext context, Displayable *object, QWidget *parent)
    : QWidget(parent), context_(std::move(context)), object_(object), header_(new PageHeaderLine(context_->env, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(header_);
    // The link's action holds its own share of the context, so the context lives at least as long
    // as the action.
    toc_ = new OutlineLink([context = context_] { context->showTableOfContent(); }, header_);
    toc_->setText(QStringLiteral("TOC"));
    header_->content()->addWidget(toc_);
    // The section link's number moves with the pages' numbers too.
    header_->followRenumbering([this] { refresh(); });
}

// The cast selects the Displayable constructor; a plain Section pointer would match this one again
// and delegate to itself.
OutlinePageHeaderLine::OutlinePageHeaderLine(SharedOutlineContext context, Section *section, QWidget *parent)
    : OutlinePageHeaderLine(std::move(context), static_cast<Displayable *>(section), parent)
{
    refresh();
}

OutlinePageHeaderLine::OutlinePageHeaderLine(SharedOutlineContext context, Chapter *chapter, QWidget *parent)
    : OutlinePageHeaderLine(std::move(context), static_cast<Displayable *>(chapter), parent)
{
    chapter_ = chapter;
    colon_ = new QLabel(QStringLiteral(":"), header_);
    // The section is looked up at each click, so a chapter that has moved leads to its present
    // section, and one without a section does nothing.
    sectionLink_ = new OutlineLink(
        [this] {
            if (chapter_->section())
                context_->showObject(chapter_->section()->id());
        },
        header_);
    header_->content()->addWidget(colon_);
    header_->content()->addWidget(sectionLink_);
    // refresh() touches the colon and section link once chapter_ is set, so it has to wait until
    // both exist.
    refresh();
}

void OutlinePageHeaderLine::refresh()
{
    // Only printing scales this font: a content scale of 0.5 gives 6 points, while on screen it
    // stays at 12 whatever the window's scale.
    const double scale = context_->isPrinting() ? context_->env.print.contentScaleFactor : 1.0;
    const QFont font = Font::systemFont(12 * scale, FontWeight::semibold).toQFont();
    toc_->setTextFont(font);
    if (chapter_) {
        Section *section = chapter_->section();
        // A hidden section is treated like none: the colon and link disappear together and "TOC"
        // stands alone.
        const bool showsSection = section && !section->hidden();
        colon_->setVisible(showsSection);
        sectionLink_->setVisible(showsSection);
        colon_->setFont(font);
        sectionLink_->setTextFont(font);
        // The 0 used without a section is never seen, since the link is hidden in that case.
        sectionLink_->setText(QStringLiteral("Section %1").arg(section ? section->number() : 0));
    }
    header_->setPageNumberText(listpagenumbers::headerText(*object_, context_->document));
}

} // namespace qw

#include "moc_OutlinePageHeaderLine.cpp"
