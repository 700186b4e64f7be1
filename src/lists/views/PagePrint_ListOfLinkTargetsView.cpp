#include "lists/views/PagePrint_ListOfLinkTargetsView.h"

#include "lists/views/LinkTargetHeaderLine.h"
#include "lists/views/ListPageHeaderLine.h"
#include "model/settings/DocumentDefaults.h"
#include "model/settings/DocumentDefaultsOf.h"
#include "structure/OutlineLeader.h"
#include "structure/OutlineLink.h"
#include "structure/TitleBaseline.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace qw {

namespace {

// A label's text as the label draws it: left-aligned and vertically centred in its box.
void addLabelText(PrintedRow &row, const QLabel &label, const QPoint &at)
{
    if (label.isHidden() || label.text().isEmpty())
        return;
    const QRect box = label.contentsRect().translated(at);
    PrintedRowText &text = row.addText(label.text(), label.font(), box.left(), QPalette::WindowText);
    text.boxTop = box.top();
    text.boxHeight = box.height();
}

// The name field's text (or its placeholder) where the borderless field draws it: 2 points into its
// contents, centred as the field centres a line of its font.
void addNameText(PrintedRow &row, const QLineEdit &field)
{
    QStyleOptionFrame frame;
    frame.initFrom(&field);
    frame.rect = field.rect();
    frame.lineWidth = 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    const QRect contents = field.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &field)
                               .marginsRemoved(field.textMargins());
    const QFontMetrics metrics(field.font());
    const int top = contents.y() + (contents.height() - metrics.height() + 1) / 2;
    const bool placeholder = field.text().isEmpty();
    constexpr int fieldTextMargin = 2;
    PrintedRowText &text = row.addText(placeholder ? field.placeholderText() : field.text(), field.font(),
                                       field.x() + contents.x() + fieldTextMargin,
                                       placeholder ? QPalette::PlaceholderText : QPalette::Text);
    text.boxTop = field.y() + top;
    text.boxHeight = metrics.height();
}

} // namespace

PagePrint_ListOfLinkTargetsView::PagePrint_ListOfLinkTargetsView(ListOfLinkTargetsObject &list, const PrintedViewContext &context,
                                                                 QWidget *parent)
    : PrintedView(parent)
    , list_(&list)
    , context_(context)
    , rows_(new PrintedRows(this))
{
    ViewEnv env;
    env.print.printing = true;
    env.print.contentScaleFactor = context.scaleFactor;
    auto *header = new ListPageHeaderLine(list, context.document, env, this);
    header->refreshPageNumber();
    GeneratedPageFrame frame(this, header, QStringLiteral("List of Anchors"));
    const DocumentDefaults &settings = documentDefaultsOf(context.document);
    frame.fit(settings.pageBorderWidth(), settings.tocTitleFont(), context.scaleFactor);
    frame.addPart(rows_, titleGap);
    frame.addStretch();
}

PrintedRow PagePrint_ListOfLinkTargetsView::rowOf(LinkTargetHeaderLine &line, int width)
{
    line.setFixedWidth(width);
    line.resize(width, line.sizeHint().height());
    line.layout()->activate();
    PrintedRow row;
    row.height = line.height();
    for (QLabel *label : line.findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        addLabelText(row, *label, label->pos());
    addNameText(row, *line.nameField());
    // The leader and the page number sit on the colon's baseline.
    const QLabel &colon = *line.colon();
    row.baseline = colon.y() + centredTextBaseline(QRectF(colon.contentsRect()), colon.font());
    const OutlineLeader &leader = *line.leader();
    row.leader = PrintedRow::Leader::stroked;
    row.leaderStart = leader.x();
    row.leaderEndFromRight = width - (leader.x() + leader.width());
    const OutlineLink &link = *line.pageNumber();
    PrintedRowText &number = row.addText(link.text(), link.font(), width - (link.x() + link.width()), QPalette::Link);
    number.alignedRight = true;
    return row;
}

void PagePrint_ListOfLinkTargetsView::makeRows(int width)
{
    std::vector<PrintedRow> rows;
    double top = 0;
    const Binding<QSet<LinkTarget *>> nothingSelected = Binding<QSet<LinkTarget *>>::constant({});
    if (list_) {
        for (LinkTarget *anchor : list_->linkTargets()) {
            LinkTargetHeaderLine line(anchor, context_.document, context_.scaleFactor, true, nothingSelected);
            line.setPalette(palette());
            PrintedRow row = rowOf(line, width);
            row.top = top;
            top = row.bottom();
            rows.push_back(std::move(row));
        }
    }
    rows_->setRows(std::move(rows), top);
    rowsWidth_ = width;
}

int PagePrint_ListOfLinkTargetsView::layoutForWidth(int width)
{
    // The rows' width: the view's less the page border.
    const QMargins margins = layout()->contentsMargins();
    const int rowsWidth = std::max(1, width - margins.left() - margins.right());
    if (rowsWidth != rowsWidth_)
        makeRows(rowsWidth);
    return fitLayoutToWidth(width);
}

QRectF PagePrint_ListOfLinkTargetsView::lineRectAt(double y) const
{
    // A page ends between anchor lines.
    return rows_->rowRectAt(y, *this);
}

} // namespace qw

#include "moc_PagePrint_ListOfLinkTargetsView.cpp"
