#include "lists/views/PagePrint_ListOfLinkTargetsView.h"

#include "lists/views/LinkTargetHeaderLine.h"
#include "lists/views/ListPageHeaderLine.h"
#include "model/settings/DocumentDefaults.h"
#include "model/settings/DocumentDefaultsOf.h"

namespace qw {

PagePrint_ListOfLinkTargetsView::PagePrint_ListOfLinkTargetsView(ListOfLinkTargetsObject &list, const PrintedViewContext &context,
                                                                 QWidget *parent)
    : PrintedView(parent)
{
    ViewEnv env;
    env.print.printing = true;
    env.print.contentScaleFactor = context.scaleFactor;
    auto *header = new ListPageHeaderLine(list, context.document, env, this);
    header->refreshPageNumber();
    GeneratedPageFrame frame(this, header, QStringLiteral("List of Anchors"));
    const DocumentDefaults &settings = documentDefaultsOf(context.document);
    frame.fit(settings.pageBorderWidth(), settings.tocTitleFont(), context.scaleFactor);
    const Binding<QSet<LinkTarget *>> nothingSelected = Binding<QSet<LinkTarget *>>::constant({});
    frame.addGap(titleGap);
    for (LinkTarget *anchor : list.linkTargets()) {
        auto *line = new LinkTargetHeaderLine(anchor, context.document, context.scaleFactor, true, nothingSelected, this);
        frame.addPart(line, 0);
        lines_.append(line);
    }
    frame.addStretch();
}

int PagePrint_ListOfLinkTargetsView::layoutForWidth(int width)
{
    return fitLayoutToWidth(width);
}

QRectF PagePrint_ListOfLinkTargetsView::lineRectAt(double y) const
{
    return GeneratedPageFrame::rowRectAt(this, lines_, y);
}

} // namespace qw
