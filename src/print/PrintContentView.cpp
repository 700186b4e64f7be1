#include "print/PrintContentView.h"

#include "model/OwningDocument.h"
#include "model/PageController.h"
#include "platform/text/Displayable.h"
#include "print/PrintedView.h"
#include "print/PrintedViewFactory.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace qw {

PrintContentView::PrintContentView(OwningDocument *document, PrintEnvironment printEnvironment,
                                   PageController *pageController, const DisplayableID &displayedObjectID,
                                   double scaleFactor, double printablePageWidth, bool printingWholeDocument,
                                   const PrintedViewFactory &factory, QWidget *parent)
    : QWidget(parent)
    , document_(document)
    , printEnvironment_(std::move(printEnvironment))
    , pageController_(pageController)
    , displayedObjectID_(displayedObjectID)
    , scaleFactor_(scaleFactor)
    , printablePageWidth_(printablePageWidth)
    , printingWholeDocument_(printingWholeDocument)
    , factory_(factory)
{
    // A change of the state made during an evaluation is taken up by the next one, after the event.
    connect(&contentViewState_, &PrintContentViewState::changed, this, &PrintContentView::evaluate,
            Qt::QueuedConnection);
}

PrintContentView::~PrintContentView() = default;

void PrintContentView::evaluate()
{
    if (evaluating_)
        return;
    evaluating_ = true;
    updateContentViewState();
    sendDesignDate();
    makePrintedView();
    layOutPrintedView();
    evaluating_ = false;
}

void PrintContentView::updateContentViewState()
{
    if (contentViewState_.contentSize().width() != printablePageWidth_)
        contentViewState_.setContentSize({printablePageWidth_, contentViewState_.contentSize().height()});
    if (!document_)
        return;
    if (contentViewState_.scaleFactor() != scaleFactor_)
        contentViewState_.setScaleFactor(scaleFactor_);
    // Only the numbers of entries are compared: the states are the window's, handed over once per run.
    const qsizetype held = contentViewState_.windowViewsStates().size();
    const auto &given = printEnvironment_.windowViewsStates;
    if ((given && given->size() != held) || (!given && held != 0))
        contentViewState_.setWindowViewsStates(given.value_or(QHash<QUuid, QByteArray>{}));
}

void PrintContentView::sendDesignDate() const
{
    // The instant in UTC: the local time zone's conversion cost more than the rest of the call, several
    // times per printed object, and the listeners only hear that something changed.
    if (printEnvironment_.designPublisher)
        printEnvironment_.designPublisher->send(QDateTime::currentDateTimeUtc());
}

void PrintContentView::makePrintedView()
{
    // The printed view keeps its identity across evaluations; the object it shows never changes.
    if (printedView_ || !pageController_)
        return;
    Displayable *object = pageController_->dynamicPage(displayedObjectID_);
    if (!object)
        return;
    std::unique_ptr<PrintedView> view = factory_.make(
        displayedObjectID_.type(), *object,
        PrintedViewContext{document_, contentViewState_.scaleFactor(), printingWholeDocument_,
                           std::floor(std::max(1.0, printablePageWidth_)), contentViewState_.windowViewsStates()});
    if (!view)
        return;
    printedView_ = view.release();
    printedView_->setParent(this);
    printedView_->move(0, 0);
    printedView_->show();
    connect(printedView_, &PrintedView::heightChanged, this, &PrintContentView::reportHeight);
}

void PrintContentView::layOutPrintedView()
{
    const int width = std::max(1, int(std::floor(printablePageWidth_)));
    if (!printedView_) {
        reportHeight(1);
        return;
    }
    // Laying a view out is the larger part of printing it, and the state's own change brings a second
    // evaluation at the same width: a view is laid out once per width. A height it changes to later
    // comes through heightChanged.
    if (laidOutWidth_ == width)
        return;
    laidOutWidth_ = width;
    reportHeight(printedView_->layoutForWidth(width));
}

void PrintContentView::reportHeight(int height)
{
    height = std::max(height, 1);
    setFixedSize(std::max(1, int(std::floor(printablePageWidth_))), height);
    sendDesignDate();
    emit heightReported(height);
}

QRectF PrintContentView::lineRectAt(double y) const
{
    if (!printedView_)
        return {};
    const QRectF local = printedView_->lineRectAt(y - printedView_->y());
    return local.isNull() ? local : local.translated(printedView_->pos());
}

QList<QRectF> PrintContentView::itemFrames() const
{
    QList<QRectF> frames;
    if (printedView_) {
        for (const QRectF &frame : printedView_->itemFrames())
            frames.append(frame.translated(printedView_->pos()));
    }
    return frames;
}

bool PrintContentView::isReadyToPrint() const
{
    return !printedView_ || printedView_->isReadyToPrint();
}

} // namespace qw

#include "moc_PrintContentView.cpp"
