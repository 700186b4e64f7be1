#include "structure/PrintedPageFrame.h"

#include "model/Page.h"
#include "model/settings/DocumentDefaults.h"
#include "structure/PageTitleField.h"
#include "structure/PageViewPageHeaderLine.h"

#include <QEvent>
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

PrintedPageFrame::PrintedPageFrame(const PrintedViewContext &context, bool forParagraphPage, QWidget *parent)
    : PrintedView(parent)
    , env_(printedPageFrameEnv(context))
    , setup_(ParagraphViewSetup::forPrint(env_, context.document, context.scaleFactor, context.pageWidth,
                                          context.printingWholeDocument))
    , forParagraphPage_(forParagraphPage)
    , column_(new QWidget(this))
    , columnLayout_(new QVBoxLayout(column_))
    , body_(new QVBoxLayout)
{
    setAttribute(Qt::WA_DontShowOnScreen);
    const int border = qRound(std::max(0.0, setup_->defaults().pageBorderWidth()));
    columnLayout_->setContentsMargins(border, std::max(0, border - 10), border, border);
    columnLayout_->setSpacing(0);
    body_->setContentsMargins(0, 0, 0, 0);
    column_->installEventFilter(this);
}

void PrintedPageFrame::setUpPage(Page *page)
{
    header_ = new PageViewPageHeaderLine(env_, forParagraphPage_, column_);
    header_->setNumberingDocument(setup_->settingsDocument);
    header_->refresh(page);
    title_ = new PageTitleField(page, false, column_);
    title_->refresh(titleFont());
    columnLayout_->addWidget(header_);
    columnLayout_->addSpacing(10);
    columnLayout_->addWidget(title_);
    columnLayout_->addSpacing(20);
    columnLayout_->addLayout(body_);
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
    reportedHeight_ = measuredHeight();
    return reportedHeight_;
}

int PrintedPageFrame::measuredHeight()
{
    columnLayout_->activate();
    const int width = column_->width();
    const int height = std::max(1, column_->hasHeightForWidth() ? column_->heightForWidth(width) : column_->sizeHint().height());
    column_->resize(width, height);
    setFixedHeight(height);
    return height;
}

bool PrintedPageFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The texts publish their measured sizes after the first layout; the page grows with them at once,
    // so that the print run, which waits for reported heights to settle, never paints an old height.
    if (watched == column_ && event->type() == QEvent::LayoutRequest && reportedHeight_ > 0 && !measuring_) {
        measuring_ = true;
        const int height = measuredHeight();
        measuring_ = false;
        if (height != reportedHeight_) {
            reportedHeight_ = height;
            emit heightChanged(height);
        }
    }
    return PrintedView::eventFilter(watched, event);
}

} // namespace qw
