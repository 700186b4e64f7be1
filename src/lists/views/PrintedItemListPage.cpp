#include "lists/views/PrintedItemListPage.h"

#include "lists/ListOfParagraphItemsObject.h"
#include "lists/views/ItemLineList.h"
#include "lists/views/ListPageHeaderLine.h"
#include "model/settings/DocumentDefaults.h"
#include "model/settings/DocumentDefaultsOf.h"

#include <QLayout>

namespace qw {

namespace {

ViewEnv printedListEnv(const PrintedViewContext &context)
{
    ViewEnv env;
    env.print.printing = true;
    env.print.contentScaleFactor = context.scaleFactor;
    return env;
}

} // namespace

PrintedItemListPage::PrintedItemListPage(ListOfParagraphItemsObject &list, const PrintedViewContext &context, QWidget *parent)
    : PrintedView(parent)
    , kind_(*ItemListKind::forItemKind(list.kind()))
    , header_(new ListPageHeaderLine(list, context.document, printedListEnv(context), this))
    , frame_(this, header_, kind_.title, GeneratedPageFrame::TitleWidth::page)
{
    // Printed pages are dark text on the page's light ground, whatever the desktop's colours.
    QPalette paper = palette();
    paper.setColor(QPalette::WindowText, Qt::black);
    paper.setColor(QPalette::Window, Qt::white);
    paper.setColor(QPalette::Link, QColor(0, 0, 238));
    setPalette(paper);
    const double scale = context.scaleFactor > 0 ? context.scaleFactor : 1.0;
    lines_ = new ItemLineList(list, ListLineEnv{context.document, [scale] { return scale; }}, 0, this);

    const DocumentDefaults &settings = documentDefaultsOf(context.document);
    frame_.fit(settings.pageBorderWidth(), settings.tocTitleFont(), scale);
    frame_.addPart(lines_, titleGap);
    frame_.addStretch();
    connect(&list, &ListOfParagraphItemsObject::objectWillChange, this, &PrintedItemListPage::listDidChange);
}

void PrintedItemListPage::listDidChange()
{
    lines_->reload();
    header_->refreshPageNumber();
    if (width() > 0)
        emit heightChanged(layoutForWidth(width()));
}

int PrintedItemListPage::layoutForWidth(int width)
{
    // Lines added since the last layout count before their own layout request has come round.
    lines_->layout()->activate();
    const int height = fitLayoutToWidth(width);
    lines_->layout()->setGeometry(lines_->rect());
    return height;
}

QRectF PrintedItemListPage::lineRectAt(double y) const
{
    // A page ends between item lines.
    return GeneratedPageFrame::rowRectAt(this, lines_->lines(), y);
}

} // namespace qw
