/*
 * Builds one row for each generated list page that has entries, asking the document's page
 * controller for the pages in the fixed order of listPages(). refresh() deletes the rows it made
 * before, builds them again and records each with its type in shown_; lineTitles() and
 * numberLink() read the rows back from that record. A link got from numberLink() therefore lives
 * only until the next refresh().
 */
#include "toc/views/DynamicPagesLines.h"

#include "model/ListObjectProtocol.h"
#include "model/PageController.h"
#include "model/settings/DocumentDefaults.h"
#include "structure/OutlineLeader.h"
#include "structure/OutlineLink.h"

#include <QHBoxLayout>
#include <QLabel>

namespace qw {

namespace {

constexpr int listLineNumberColumn = 30;

// Null without a document or a page controller, and also when the page of that type is missing or
// is not a list, so the caller needs a single check.
ListObjectProtocol *listPageOf(const OwningDocument *document, DynamicPageType type)
{
    PageController *pageController = document ? document->pageController() : nullptr;
    return pageController ? dynamic_cast<ListObjectProtocol *>(pageController->dynamicPage(type)) : nullptr;
}

} // namespace

DynamicPagesLines::DynamicPagesLines(SharedOutlineContext context, QWidget *parent)
    : QWidget(parent)
    , context_(std::move(context))
    , lines_(new QVBoxLayout(this))
{
    lines_->setContentsMargins(0, topGap, 0, 0);
    lines_->setSpacing(lineSpacing);
    refresh();
}

const QList<std::pair<DynamicPageType, QString>> &DynamicPagesLines::listPages()
{
    static const QList<std::pair<DynamicPageType, QString>> pages{
        {DynamicPageType::listOfTables, QStringLiteral("List of Tables")},
        {DynamicPageType::listOfFigures, QStringLiteral("List of Figures")},
        {DynamicPageType::listOfMovies, QStringLiteral("List of Movies")},
        {DynamicPageType::listOfPdfs, QStringLiteral("List of PDFs")},
        {DynamicPageType::listOfFileReferences, QStringLiteral("List of File References")},
        {DynamicPageType::listOfLinkTargets, QStringLiteral("List of Anchors")},
    };
    return pages;
}

void DynamicPagesLines::refresh()
{
    // Deleting a row also takes it out of the layout and deletes its label, leader and link. The
    // pointers in shown_ dangle until the clear that follows.
    for (const auto &[type, line] : std::as_const(shown_))
        delete line;
    shown_.clear();
    const OwningDocument *document = context_->document;
    const QFont font = scaledTitleFont(context_->defaults().paragraphTitleFont(), context_->scaleFactor()).unbold().toQFont();
    for (const auto &[type, title] : listPages()) {
        ListObjectProtocol *list = listPageOf(document, type);
        // A missing list and an empty one are treated alike: no row is made, so no gap is left
        // either.
        if (!list || list->numberOfEntries() == 0)
            continue;
        auto *line = new QWidget(this);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(3);
        auto *label = new QLabel(title, line);
        label->setFont(font);
        auto *leader = new OutlineLeader(line);
        leader->followBaselineOf(label);
        // Copies for the click handler, which runs long after this loop; with them it needs
        // neither the loop's variables nor this widget.
        const SharedOutlineContext context = context_;
        const DynamicPageType shownType = type;
        auto *number = new OutlineLink(
            [context, shownType] {
                if (context->document && context->document->pageController() && !context->isPrinting())
                    context->document->pageController()->showDynamicPage(shownType);
            },
            line);
        // numberLink() finds the link by this name, so the two must change together.
        number->setObjectName(QStringLiteral("pageNumber"));
        number->setTextFont(font);
        number->setBoxWidth(listLineNumberColumn);
        number->setText(QString::number(list->pageNumber()));
        number->followBaselineOf(label);
        row->addWidget(label);
        // The leader takes all the spare width, which keeps the numbers of all rows at the right
        // edge.
        row->addWidget(leader, 1);
        row->addWidget(number);
        lines_->addWidget(line);
        shown_.append({type, line});
    }
}

QStringList DynamicPagesLines::lineTitles() const
{
    QStringList titles;
    // The title is found by its type: it is the first label made in the row, and a label put ahead
    // of it would be returned instead.
    for (const auto &[type, line] : shown_)
        titles.append(line->findChild<QLabel *>()->text());
    return titles;
}

OutlineLink *DynamicPagesLines::numberLink(DynamicPageType type) const
{
    for (const auto &[shownType, line] : shown_) {
        if (shownType == type)
            return line->findChild<OutlineLink *>(QStringLiteral("pageNumber"));
    }
    // No row has this type: its list is missing or empty, or listPages() does not name it.
    return nullptr;
}

} // namespace qw

#include "moc_DynamicPagesLines.cpp"
