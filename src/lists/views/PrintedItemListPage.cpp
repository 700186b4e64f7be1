/*
 * Prints an item list as painted rows whose positions come from ItemLine's layout, without making
 * a widget per item. The constructor sets the paper colours and the scale, makes the rows and then
 * puts them into the page frame. Rows do not depend on the page's width: texts on the left have
 * fixed places, while the leader's end and the page number are given from the right edge. A new
 * width therefore only refits the layout, and a change of the list remakes the rows and reports
 * the new height.
 */
#include "lists/views/PrintedItemListPage.h"

#include "lists/ListOfParagraphItemsObject.h"
#include "lists/views/ItemLine.h"
#include "lists/views/ListPageHeaderLine.h"
#include "model/settings/DocumentDefaults.h"
#include "model/settings/DocumentDefaultsOf.h"

#include <QLayout>

#include <cmath>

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

// The list's kind must be one that ItemListKind knows, as the result of the lookup is dereferenced
// unchecked. kind_ is set before frame_, which takes its title from it.
PrintedItemListPage::PrintedItemListPage(ListOfParagraphItemsObject &list, const PrintedViewContext &context, QWidget *parent)
    : PrintedView(parent)
    , list_(list)
    , kind_(*ItemListKind::forItemKind(list.kind()))
    , header_(new ListPageHeaderLine(list, context.document, printedListEnv(context), this))
    , frame_(this, header_, kind_.title, GeneratedPageFrame::TitleWidth::page)
    , rows_(new PrintedRows(this))
{
    // Printed pages are dark text on the page's light ground, whatever the desktop's colours.
    QPalette paper = palette();
    paper.setColor(QPalette::WindowText, Qt::black);
    paper.setColor(QPalette::Window, Qt::white);
    paper.setColor(QPalette::Link, QColor(0, 0, 238));
    setPalette(paper);
    const double scale = context.scaleFactor > 0 ? context.scaleFactor : 1.0;
    // The function keeps its own copy of the scale, so the rows use the same factor whenever they
    // are made again. It has to be set before makeRows(), which takes its fonts from env_.
    env_ = ListLineEnv{context.document, [scale] { return scale; }};
    makeRows();

    const DocumentDefaults &settings = documentDefaultsOf(context.document);
    frame_.fit(settings.pageBorderWidth(), settings.tocTitleFont(), scale);
    frame_.addPart(rows_, titleGap);
    frame_.addStretch();
    connect(&list, &ListOfParagraphItemsObject::objectDidChange, this, &PrintedItemListPage::listDidChange);
}

void PrintedItemListPage::makeRows()
{
    const ItemLine::Fonts fonts = ItemLine::fontsFor(env_);
    std::vector<PrintedRow> rows;
    double top = 0;
    for (ParagraphItem *item : list_.items()) {
        const ItemLineContent content = ItemLineContent::of(item);
        // Laid out as narrow as the line gets: the leader and the page number then stand at the right edge.
        const ItemLine::Geometry line = ItemLine::layoutFor(content, fonts, 0);
        // The reference points into the vector and holds until the next row is added, which
        // happens only in the next turn of the loop.
        PrintedRow &row = rows.emplace_back();
        row.top = top;
        // Heights are rounded up to whole units, so 20.3 becomes 21 and the tops of all rows stay
        // whole numbers.
        row.height = std::ceil(line.rowHeight + ItemLine::spacerBelow);
        row.baseline = line.baseline;
        // Places one text in its layout box and returns it, so that the page number can be
        // adjusted after it has been added.
        const auto add = [&row](const QRectF &box, const QFont &font, const QString &text, QPalette::ColorRole color) {
            PrintedRowText &added = row.addText(text, font, box.left(), color);
            added.boxTop = box.top();
            added.boxHeight = box.height();
            return &added;
        };
        // A missing part of the location is not drawn but keeps its room.
        if (content.hasSection)
            add(line.section, fonts.title, QString::number(content.sectionNumber) + QLatin1Char('.'), QPalette::WindowText);
        // Section 2, chapter 3 and item 4 give the texts "2.", "3.", "4" and " - "; without a
        // chapter the item number and the dash are left out too.
        if (content.hasChapter) {
            add(line.chapter, fonts.title, QString::number(content.chapterNumber) + QLatin1Char('.'), QPalette::WindowText);
            add(line.item, fonts.title, QString::number(content.itemNumber), QPalette::WindowText);
            add(line.dash, fonts.title, QStringLiteral(" - "), QPalette::WindowText);
        }
        if (content.isFileReference) {
            add(line.fileName, fonts.legend, content.fileName, content.fileIsReachable ? QPalette::Link : QPalette::WindowText);
            add(line.colon, fonts.title, QStringLiteral(": "), QPalette::WindowText);
        }
        add(line.legend, content.isFileReference ? fonts.smallLegend : fonts.legend, content.shortLegend, QPalette::WindowText);
        row.leader = PrintedRow::Leader::filled;
        row.leaderStart = line.leader.left();
        // Measured from the right edge, the leader's end leaves room for the page number and the
        // gap before it at whatever width the row is painted.
        row.leaderEndFromRight = ItemLine::pageLinkWidth + ItemLine::elementGap;
        PrintedRowText *number = add(line.pageLink, fonts.title, QString::number(content.pageNumber), QPalette::Link);
        number->alignedRight = true;
        // A number that fits its room gets 0, and a wider one gets its excess as a negative
        // offset: in a room of 30, an advance of 24 gives 0 and one of 36 gives -6.
        number->x = std::min(0.0, ItemLine::pageLinkWidth - number->advance);
        top = row.bottom();
    }
    rows_->setRows(std::move(rows), top);
}

void PrintedItemListPage::listDidChange()
{
    // The rows are replaced before the layout is fitted, so that the height sent out is that of
    // the new list. A page without a width yet sends nothing.
    makeRows();
    header_->refreshPageNumber();
    if (width() > 0)
        emit heightChanged(layoutForWidth(width()));
}

int PrintedItemListPage::layoutForWidth(int width)
{
    return fitLayoutToWidth(width);
}

QRectF PrintedItemListPage::lineRectAt(double y) const
{
    // A page ends between item lines.
    return rows_->rowRectAt(y, *this);
}

} // namespace qw

#include "moc_PrintedItemListPage.cpp"
