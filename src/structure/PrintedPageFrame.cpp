/*
 * Lays out one printed page as a widget column of header, title and body, and tells the print run
 * how high it is and where its lines stand. setUpPage() fills the column, makeParagraphsView()
 * creates the paragraphs, and layoutForWidth() takes the first measurement. From then on, layout
 * requests in the column trigger a new measurement, and a different height is announced through
 * heightChanged. For a given y, lineRectAt() finds the line or row there, in the frame's
 * coordinates.
 */
#include "structure/PrintedPageFrame.h"

#include "model/Page.h"
#include "model/settings/DocumentDefaults.h"
#include "print/PrintedRowHolder.h"
#include "structure/PageTitleField.h"
#include "structure/NavigationHeaderLineLinks.h"
#include "structure/PrintedPageHeader.h"
#include "structure/PrintedPageTitle.h"
#include "structure/PrintedParagraph.h"
#include "structure/PrintedParagraphText.h"
#include "structure/PrintedParagraphsView.h"

#include <QEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qw {

namespace {

ViewEnv printedPageFrameEnv(const PrintedViewContext &context)
{
    ViewEnv env;
    env.print.printing = true;
    env.print.contentScaleFactor = context.scaleFactor;
    return env;
}

} // namespace

// The setup is built from env_ and the layout from column_, so the class must declare those
// members before the ones that use them.
PrintedPageFrame::PrintedPageFrame(const PrintedViewContext &context, bool forParagraphPage, QWidget *parent)
    : PrintedView(parent)
    , env_(printedPageFrameEnv(context))
    , setup_(ParagraphViewSetup::forPrint(env_, context.document, context.scaleFactor, context.pageWidth,
                                          context.printingWholeDocument))
    , forParagraphPage_(forParagraphPage)
    , pageWidth_(int(context.pageWidth))
    , column_(new QWidget(this))
    , columnLayout_(new QVBoxLayout(column_))
    , body_(new QVBoxLayout)
{
    // Lets the widgets be shown and laid out as usual without a window appearing on the screen.
    setAttribute(Qt::WA_DontShowOnScreen);
    const int border = qRound(std::max(0.0, setup_->defaults().pageBorderWidth()));
    // The top margin is 10 less than the others but not below 0: a border of 30 gives 20 at the
    // top, a border of 6 gives 0.
    columnLayout_->setContentsMargins(border, std::max(0, border - 10), border, border);
    columnLayout_->setSpacing(0);
    body_->setContentsMargins(0, 0, 0, 0);
    column_->installEventFilter(this);
}

void PrintedPageFrame::setUpPage(Page *page)
{
    // The header spans the page inside its borders.
    const QMargins margins = columnLayout_->contentsMargins();
    header_ = new PrintedPageHeader(NavigationHeaderLineTexts::forPage(page, setup_->settingsDocument),
                                    env_.print.contentScaleFactor, forParagraphPage_,
                                    pageWidth_ - margins.left() - margins.right(), column_);
    title_ = new PrintedPageTitle(page, titleFont(), column_);
    columnLayout_->addWidget(header_);
    columnLayout_->addSpacing(10);
    columnLayout_->addWidget(title_);
    columnLayout_->addSpacing(20);
    // body_ has no parent until this call hands it to the column's layout, so what is put in it
    // has a place on the page only after setUpPage().
    columnLayout_->addLayout(body_);
    // The stretch takes up spare height, so the parts above stay together at the top.
    columnLayout_->addStretch(1);
}

QFont PrintedPageFrame::titleFont() const
{
    return PageTitleField::titleFont(setup_->defaults(), setup_->currentScaleFactor());
}

int PrintedPageFrame::layoutForWidth(int width)
{
    setFixedWidth(std::max(1, width));
    column_->setFixedWidth(std::max(1, width));
    // A height above 0 also switches on the measuring in eventFilter(); layout requests that come
    // earlier are ignored.
    reportedHeight_ = measuredHeight();
    return reportedHeight_;
}

int PrintedPageFrame::measuredHeight()
{
    // Brings a layout with pending changes up to date before its height is asked for.
    columnLayout_->activate();
    const int width = column_->width();
    // Wrapped text makes the height depend on the width, and the size hint serves only when
    // nothing in the column does so. The result is at least 1, which keeps reportedHeight_ above
    // 0.
    const int height = std::max(1, column_->hasHeightForWidth() ? column_->heightForWidth(width) : column_->sizeHint().height());
    column_->resize(width, height);
    setFixedHeight(height);
    return height;
}

PrintedParagraphsView *PrintedPageFrame::makeParagraphsView(const QList<Paragraph *> &paragraphs)
{
    // The view becomes a child of the column but is not added to a layout here; the caller places
    // it.
    paragraphsView_ = new PrintedParagraphsView(paragraphs, setup_, column_);
    return paragraphsView_;
}

// Tries the candidates from the finest to the coarsest: text lines and item rows, paragraph
// titles, the page title, then other line edits that are not hidden. An empty rectangle means that
// nothing stands at y.
QRectF PrintedPageFrame::lineRectAt(double y) const
{
    if (paragraphsView_) {
        const QPoint offset = paragraphsView_->mapTo(this, QPoint());
        const QList<const PrintedParagraph *> paragraphs = paragraphsView_->allParagraphs();
        // Every text's lines at y, and the rows of the items' tables: a paragraph's text, its side note and
        // an item beside them stand side by side.
        QRectF lines = itemRowAt(y);
        // The paragraphs work in the coordinates of their view, so y goes in less the offset and
        // the line comes back moved by it. Lines side by side are united: one from 100 to 115 and
        // one from 98 to 120 give 98 to 120.
        for (const PrintedParagraph *paragraph : paragraphs)
            lines |= paragraph->textLineAt(y - offset.y()).translated(offset);
        if (!lines.isNull())
            return lines;
        for (const PrintedParagraph *paragraph : paragraphs) {
            const QRect shown = paragraph->titleRect().translated(offset);
            // The bottom edge is excluded, so that of two titles that touch only the lower one
            // matches: a title at 100 with height 20 covers y from 100 up to, but not including,
            // 120.
            if (y >= shown.top() && y < shown.top() + shown.height())
                return shown;
        }
    }
    if (title_) {
        const QRect shown(title_->mapTo(this, QPoint()), title_->size());
        if (y >= shown.top() && y < shown.top() + shown.height())
            return shown;
    }
    for (const QLineEdit *field : findChildren<QLineEdit *>()) {
        const QRect shown(field->mapTo(this, QPoint()), field->size());
        // isHidden() is used because a field inside a parent that is not shown is not visible
        // either, yet it is not hidden.
        if (!field->isHidden() && y >= shown.top() && y < shown.top() + shown.height())
            return shown;
    }
    return {};
}

QRectF PrintedPageFrame::itemRowAt(double y) const
{
    QRectF rows;
    for (const QWidget *view : shownItemViews()) {
        const QRect frame(view->mapTo(this, QPoint()), view->size());
        if (y < frame.top() || y >= frame.top() + frame.height())
            continue;
        for (const QWidget *part : view->findChildren<const QWidget *>()) {
            // A row holder is recognised by a cast among the widgets inside the item's view, since
            // findChildren() looks for widgets.
            const auto *holder = dynamic_cast<const PrintedRowHolder *>(part);
            if (!holder || part->isHidden())
                continue;
            const QPointF origin = part->mapTo(this, QPoint());
            // The holder is asked in its own coordinates: for a part at 300, a y of 340 becomes
            // 40, and the row found is moved back by the same origin.
            const QRectF row = holder->printedRowAt(y - origin.y());
            if (!row.isNull())
                rows |= row.translated(origin);
        }
    }
    return rows;
}

QList<const QWidget *> PrintedPageFrame::shownItemViews() const
{
    QList<const QWidget *> views;
    if (!paragraphsView_)
        return views;
    for (const PrintedParagraph *paragraph : paragraphsView_->allParagraphs()) {
        // A paragraph may have no printed text, and then it has no item views to add.
        const PrintedParagraphText *text = paragraph->printedText();
        if (!text)
            continue;
        for (const QWidget *view : text->itemViews())
            if (!view->isHidden())
                views.append(view);
    }
    return views;
}

QList<QRectF> PrintedPageFrame::itemFrames() const
{
    QList<QRectF> frames;
    for (const QWidget *view : shownItemViews())
        frames.append(QRectF(QRect(view->mapTo(this, QPoint()), view->size())));
    return frames;
}

bool PrintedPageFrame::isReadyToPrint() const
{
    // Item placements still pending can move lines, so the page is not ready until they are done;
    // a page without a paragraphs view has none to wait for.
    return !paragraphsView_ || !paragraphsView_->hasItemPlacementsPending();
}

bool PrintedPageFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The texts publish their measured sizes after the first layout; the page grows with them at once,
    // so that the print run, which waits for reported heights to settle, never paints an old height.
    if (watched == column_ && event->type() == QEvent::LayoutRequest && reportedHeight_ > 0 && !measuring_) {
        // Measuring activates the layout and resizes the column, which can cause another layout
        // request; the flag keeps such a request from starting a second measurement inside the
        // first.
        measuring_ = true;
        const int height = measuredHeight();
        measuring_ = false;
        if (height != reportedHeight_) {
            // Stored before the signal, so a slot that causes another layout is compared with the
            // new height.
            reportedHeight_ = height;
            emit heightChanged(height);
        }
    }
    // The event is passed on in every case; the filter only watches.
    return PrintedView::eventFilter(watched, event);
}

} // namespace qw

#include "moc_PrintedPageFrame.cpp"
