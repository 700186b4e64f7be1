#include "lists/views/PagePrint_ListOfLinkTargetsView.h"

#include "lists/views/LinkTargetHeaderLine.h"
#include "lists/views/ListPageHeaderLine.h"
#include "model/settings/DocumentDefaults.h"
#include "structure/OutlineLineHelpers.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qw {

PagePrint_ListOfLinkTargetsView::PagePrint_ListOfLinkTargetsView(ListOfLinkTargetsObject &list, const PrintedViewContext &context,
                                                                 QWidget *parent)
    : PrintedView(parent)
{
    ViewEnv env;
    env.print.printing = true;
    env.print.contentScaleFactor = context.scaleFactor;
    OutlineContext settings;
    settings.document = context.document;
    const double border = settings.defaults().pageBorderWidth();
    const int margin = std::max(0, qRound(border));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(margin, std::max(0, qRound(border - 10)), margin, 0);
    column->setSpacing(0);
    auto *header = new ListPageHeaderLine(list, context.document, env, this);
    header->refreshPageNumber();
    column->addWidget(header);
    column->addSpacing(10);
    auto *title = new QLabel(QStringLiteral("List of Anchors"), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(scaledTitleFont(settings.defaults().tocTitleFont(), context.scaleFactor).toQFont());
    column->addWidget(title, 0, Qt::AlignLeft);
    column->addSpacing(titleGap);
    const Binding<QSet<LinkTarget *>> nothingSelected = Binding<QSet<LinkTarget *>>::constant({});
    for (LinkTarget *anchor : list.linkTargets()) {
        auto *line = new LinkTargetHeaderLine(anchor, context.document, context.scaleFactor, true, nothingSelected, this);
        column->addWidget(line);
        lines_.append(line);
    }
    column->addStretch(1);
}

int PagePrint_ListOfLinkTargetsView::layoutForWidth(int width)
{
    return fitLayoutToWidth(width);
}

std::optional<int> PagePrint_ListOfLinkTargetsView::lineBreakAtOrAbove(int y) const
{
    std::optional<int> lastBottom;
    for (const LinkTargetHeaderLine *line : lines_) {
        const int bottom = line->geometry().bottom() + 1;
        if (bottom <= y)
            lastBottom = bottom;
    }
    return lastBottom;
}

} // namespace qw
