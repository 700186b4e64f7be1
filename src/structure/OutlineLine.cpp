#include "structure/OutlineLine.h"

#include "model/StructureGeneration.h"
#include "model/settings/DocumentDefaults.h"

namespace qw {

namespace {
// The page-number column of every outline line.
constexpr int outlineNumberColumnWidth = 30;
} // namespace

OutlineLine::OutlineLine(SharedOutlineContext context, Binding<bool> open, QWidget *parent)
    : RefreshingView(context->env, parent)
    , context_(std::move(context))
    , row_(new DisclosureRow(context_->env, std::move(open), this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(row_);
    row_->arrow()->setButtonScaleFactor(context_->scaleFactor());
    connect(row_, &DisclosureRow::arrowTapped, this, &OutlineLine::tap);
    // Every line follows the window's zoom itself: its page redraws only its own title row.
    if (!context_->printScale)
        observe<WindowGeometry>(context_->env.contentViewState.data(), &WindowGeometry::scaleFactorChanged);
    // A move elsewhere in the outline renumbers this line's object without announcing the object.
    if (context_->document)
        observe(StructureGeneration::counterOf(context_->document->objectContext()), &StructureGeneration::outlineChanged);
}

double OutlineLine::titleHeight() const
{
    return row_->headerWidget()->height();
}

void OutlineLine::tap(Qt::KeyboardModifiers modifiers)
{
    const OutlineTapOutcome outcome = applyOutlineTap(modifiers, tapRule());
    if (outcome == OutlineTapOutcome::selectionToggled || outcome == OutlineTapOutcome::selectionCleared)
        context_->notifySelectionChanged();
    scheduleRefresh();
}

void OutlineLine::addNumberText()
{
    numberText_ = new OutlineNumberText(row_->headerWidget());
    row_->header()->addWidget(numberText_);
}

void OutlineLine::addTitleField(Binding<QString> title, const ManagedObject *titled, const FocusedValues &published)
{
    titleField_ = new OutlineTitleField(std::move(title), titled, published, row_->headerWidget());
    titleField_->setReadOnly(context_->isPrinting());
    row_->header()->addWidget(titleField_);
}

void OutlineLine::addLeaderAndNumberLink(std::function<void()> showObject)
{
    leader_ = new OutlineLeader(row_->headerWidget());
    numberLink_ = new OutlineLink(std::move(showObject), row_->headerWidget());
    numberLink_->setBoxWidth(outlineNumberColumnWidth);
    if (titleField_) {
        leader_->followBaselineOf(titleField_);
        numberLink_->followBaselineOf(titleField_);
    }
    row_->header()->addWidget(leader_, 1);
    row_->header()->addWidget(numberLink_);
}

void OutlineLine::refreshNumberedHeader(const Font &levelTitleFont, qint64 pageNumber)
{
    const Font scaled = scaledTitleFont(levelTitleFont, context_->scaleFactor());
    setHeaderFonts(scaled.lighter(), scaled.unbold());
    numberLink_->setText(QString::number(pageNumber));
    setChildIndent(context_->defaults().paragraphIndent());
}

void OutlineLine::makeChildColumn()
{
    if (children_)
        return;
    // Made while the line may not be placed yet: its lines wait until it is (see LazyLineStack).
    children_ = new LazyLineStack(nullptr, 0);
    const SharedOutlineContext context = context_;
    children_->setEstimatesGeneration([context] { return context->rowHeightsGeneration; });
    children_->setLeftMargin(childIndent_);
    children_->setSpacing(childSpacing_);
    row_->body()->addWidget(children_);
}

void OutlineLine::setChildIndent(double indent)
{
    childIndent_ = std::max(0, qRound(indent));
    if (children_)
        children_->setLeftMargin(childIndent_);
}

void OutlineLine::setChildSpacing(int spacing)
{
    childSpacing_ = spacing;
    if (children_)
        children_->setSpacing(spacing);
}

void OutlineLine::setHeaderFonts(const Font &titleFont, const Font &numberFont)
{
    const QFont title = titleFont.toQFont();
    if (numberText_ && numberText_->font() != title)
        numberText_->setFont(title);
    if (titleField_)
        titleField_->refresh(title);
    if (numberLink_)
        numberLink_->setTextFont(numberFont.toQFont());
}

QList<QFont> OutlineLine::headerFonts() const
{
    QList<QFont> fonts;
    for (const QWidget *part : {static_cast<const QWidget *>(numberText_), static_cast<const QWidget *>(titleField_),
                                static_cast<const QWidget *>(numberLink_)})
        fonts << (part ? part->font() : QFont());
    return fonts;
}

Binding<DropPosition> OutlineLine::dropPositionBinding()
{
    QPointer<OutlineLine> weak(this);
    return Binding<DropPosition>([weak] { return weak ? weak->dropPosition_ : DropPosition::none; },
                                 [weak](DropPosition position) {
                                     if (weak)
                                         weak->setDropPosition(position);
                                 });
}

void OutlineLine::setDropPosition(DropPosition position)
{
    dropPosition_ = position;
    row_->setDropPosition(position, qRound(titleHeight()));
}

bool OutlineLine::event(QEvent *event)
{
    // Placed at last (in a page, or in the line above), the line knows whether its lines below are in view.
    if (event->type() == QEvent::ParentChange && children_)
        children_->makeLinesInView();
    return RefreshingView::event(event);
}

void OutlineLine::refresh()
{
    row_->arrow()->setButtonScaleFactor(context_->scaleFactor());
    refreshLine();
    row_->refresh();
    if (row_->headerWidget()->isHidden())
        return;
    // Asking the row's layout is most of the cost of a line that is only refreshed: lines of one kind in
    // the same fonts ask once.
    const QList<QFont> fonts = headerFonts();
    if (!context_->isRowMeasuredIn(metaObject(), fonts))
        context_->measureRowHeight(metaObject(), row_->headerWidget()->sizeHint().height(), fonts);
}

} // namespace qw

#include "moc_OutlineLine.cpp"
