#include "structure/OutlineLine.h"

#include "model/StructureGeneration.h"
#include "model/settings/DocumentDefaults.h"
#include "print/PrintedRows.h"
#include "window/DocumentBackground.h"

#include <QApplication>
#include <QDrag>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <utility>

namespace qw {

namespace {
// The page-number column of every outline line.
constexpr int outlineNumberColumnWidth = 30;
} // namespace

OutlineLine::OutlineLine(SharedOutlineContext context, Binding<bool> open, QWidget *parent, Header header)
    : RefreshingView(context->env, parent)
    , context_(std::move(context))
    , open_(std::move(open))
    , column_(new QVBoxLayout(this))
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    if (header == Header::paintedUntilNeeded && !context_->isPrinting())
        paintHeaderFromNowOn();
    else
        makeRow();
    // Every line follows the window's zoom itself: its page redraws only its own title row.
    if (!context_->printScale)
        observe<WindowGeometry>(context_->env.contentViewState.data(), &WindowGeometry::scaleFactorChanged);
    // A move elsewhere in the outline renumbers this line's object without announcing the object.
    if (context_->document)
        observe(StructureGeneration::counterOf(context_->document->objectContext()), &StructureGeneration::outlineChanged);
}

void OutlineLine::paintHeaderFromNowOn()
{
    paintsHeader_ = true;
    headerSpace_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column_->addItem(headerSpace_);
    // The cursor follows the painted parts; the title is reached by Tab as the line itself.
    handoff_.paintUntilNeeded();
}

DisclosureRow *OutlineLine::row() const
{
    const_cast<OutlineLine *>(this)->makeRow();
    return row_;
}

OutlineTitleField *OutlineLine::titleField() const
{
    row();
    return titleField_;
}

OutlineLink *OutlineLine::numberLink() const
{
    row();
    return numberLink_;
}

OutlineNumberText *OutlineLine::numberText() const
{
    row();
    return numberText_;
}

void OutlineLine::makeRow()
{
    if (row_)
        return;
    row_ = new DisclosureRow(context_->env, open_, this);
    row_->arrow()->setButtonScaleFactor(context_->scaleFactor());
    connect(row_, &DisclosureRow::arrowTapped, this, &OutlineLine::tap);
    if (!paintsHeader_) {
        column_->insertWidget(0, row_);
        return;
    }
    // A painted line's lines below stay where they stand; the row takes the painted header's place.
    column_->removeItem(headerSpace_);
    delete headerSpace_;
    headerSpace_ = nullptr;
    column_->insertWidget(0, row_);
    makeHeaderParts();
    for (const std::function<void()> &setUp : std::exchange(rowSetUps_, {}))
        setUp();
    handoff_.widgetsMade({row_->arrow(), titleField_, numberLink_});
    row_->refresh();
    row_->headerWidget()->setVisible(headerVisible_);
    if (isVisible())
        row_->show();
    // Placed at once: the event that asked for the row goes on to its parts now.
    column_->activate();
    if (LineOverlay *overlay = headerMarks_.overlay())
        overlay->raise();
    update();
}

void OutlineLine::makeHeaderParts()
{
    if (hasNumberText_) {
        buildNumberText();
        numberText_->setFont(titleFont_);
        numberText_->setText(numberTextValue_);
    }
    if (title_) {
        buildTitleField();
        titleField_->refresh(titleFont_);
    }
    if (showObject_) {
        buildLeaderAndNumberLink();
        numberLink_->setTextFont(numberFont_);
        if (pageNumber_)
            numberLink_->setText(QString::number(*pageNumber_));
    }
    if (!arrowHelp_.isEmpty())
        row_->arrow()->setToolTip(arrowHelp_);
}

void OutlineLine::buildNumberText()
{
    numberText_ = new OutlineNumberText(row_->headerWidget());
    row_->header()->addWidget(numberText_);
}

void OutlineLine::buildTitleField()
{
    titleField_ = new OutlineTitleField(title_->title, title_->titled, title_->published, row_->headerWidget());
    titleField_->setReadOnly(context_->isPrinting());
    row_->header()->addWidget(titleField_);
}

void OutlineLine::buildLeaderAndNumberLink()
{
    leader_ = new OutlineLeader(row_->headerWidget());
    numberLink_ = new OutlineLink(showObject_, row_->headerWidget());
    numberLink_->setBoxWidth(outlineNumberColumnWidth);
    if (titleField_) {
        leader_->followBaselineOf(titleField_);
        numberLink_->followBaselineOf(titleField_);
    }
    row_->header()->addWidget(leader_, 1);
    row_->header()->addWidget(numberLink_);
}

void OutlineLine::whenRowMade(std::function<void()> setUp)
{
    if (row_)
        setUp();
    else
        rowSetUps_.push_back(std::move(setUp));
}

double OutlineLine::titleHeight() const
{
    if (row_)
        return row_->headerWidget()->height();
    return headerVisible_ ? header_.row.height : 0;
}

bool OutlineLine::isSelected() const
{
    return paintsHeader_ ? headerMarks_.isSelected() : row_->isSelected();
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
    hasNumberText_ = true;
    if (row_)
        buildNumberText();
}

void OutlineLine::addTitleField(Binding<QString> title, const ManagedObject *titled, const FocusedValues &published)
{
    title_ = TitleSource{std::move(title), titled, published};
    if (row_)
        buildTitleField();
}

void OutlineLine::addLeaderAndNumberLink(std::function<void()> showObject)
{
    showObject_ = std::move(showObject);
    if (row_)
        buildLeaderAndNumberLink();
}

void OutlineLine::setArrowHelp(const QString &help)
{
    arrowHelp_ = help;
    if (row_)
        row_->arrow()->setToolTip(help);
}

void OutlineLine::setNumberText(const QString &text)
{
    numberTextValue_ = text;
    if (numberText_)
        numberText_->setText(text);
}

void OutlineLine::setHeaderVisible(bool visible)
{
    headerVisible_ = visible;
    if (row_)
        row_->headerWidget()->setVisible(visible);
}

void OutlineLine::refreshNumberedHeader(const Font &levelTitleFont, qint64 pageNumber)
{
    const Font scaled = scaledTitleFont(levelTitleFont, context_->scaleFactor());
    setHeaderFonts(scaled.lighter(), scaled.unbold());
    pageNumber_ = pageNumber;
    if (numberLink_)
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
    if (paintsHeader_) {
        // The lines below take no cursor from the painted header above them.
        children_->setCursor(Qt::ArrowCursor);
        if (!isOpen())
            children_->hide();
        column_->addWidget(children_);
    } else {
        row_->body()->addWidget(children_);
    }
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
    titleFont_ = titleFont.toQFont();
    numberFont_ = numberFont.toQFont();
    if (numberText_ && numberText_->font() != titleFont_)
        numberText_->setFont(titleFont_);
    if (titleField_)
        titleField_->refresh(titleFont_);
    if (numberLink_)
        numberLink_->setTextFont(numberFont_);
}

QList<QFont> OutlineLine::headerFonts() const
{
    if (!row_) {
        return {hasNumberText_ ? titleFont_ : QFont(), title_ ? titleFont_ : QFont(),
                showObject_ ? numberFont_ : QFont()};
    }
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

void OutlineLine::setSelected(bool selected)
{
    if (!paintsHeader_)
        row_->setSelected(selected);
    else
        headerMarks_.setSelected(selected);
}

void OutlineLine::setDropPosition(DropPosition position)
{
    dropPosition_ = position;
    if (!paintsHeader_)
        row_->setDropPosition(position, qRound(titleHeight()));
    else
        headerMarks_.setDropPosition(position, qRound(titleHeight()));
}

bool OutlineLine::event(QEvent *event)
{
    // Placed at last (in a page, or in the line above), the line knows whether its lines below are in view.
    if (event->type() == QEvent::ParentChange && children_)
        children_->makeLinesInView();
    if (event->type() == QEvent::ToolTip && !row_) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (headerPartAt(help->pos()) == HeaderPart::arrow && !arrowHelp_.isEmpty()) {
            QToolTip::showText(help->globalPos(), arrowHelp_, this, header_.parts.arrowBox);
            return true;
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return RefreshingView::event(event);
}

void OutlineLine::refresh()
{
    if (row_)
        row_->arrow()->setButtonScaleFactor(context_->scaleFactor());
    refreshLine();
    if (row_)
        row_->refresh();
    if (children_ && paintsHeader_ && children_->isHidden() == isOpen())
        children_->setVisible(isOpen());
    if (!row_)
        layOutPaintedHeader();
    if (!headerVisible_)
        return;
    // Asking the row's layout is most of the cost of a line that is only refreshed: lines of one kind in
    // the same fonts ask once.
    const QList<QFont> fonts = headerFonts();
    if (!context_->isRowMeasuredIn(metaObject(), fonts))
        context_->measureRowHeight(metaObject(), row_ ? row_->headerWidget()->sizeHint().height() : header_.sizeHint.height(),
                                   fonts);
}

void OutlineLine::layOutPaintedHeader()
{
    PaintedHeader header;
    if (headerVisible_) {
        OutlinePrintRows rows(context_->scaleFactor());
        header.parts = rows.addTitleRow(0, numberTextValue_, title_ ? title_->title.get() : QString(),
                                        {titleFont_, numberFont_}, showObject_ ? pageNumber_.value_or(0) : std::optional<qint64>(),
                                        isOpen());
        header.arrowSide = rows.arrowSide();
        std::vector<PrintedRow> laidOut = rows.takeRows();
        header.row = std::move(laidOut.front());
        header.sizeHint = QSize(int(header.row.leaderStart + header.row.leaderEndFromRight), int(header.row.height));
    }
    const bool resized = header.sizeHint != header_.sizeHint;
    header_ = std::move(header);
    setFocusPolicy(headerVisible_ && title_ && !context_->isPrinting() ? Qt::TabFocus : Qt::NoFocus);
    if (resized) {
        headerSpace_->changeSize(header_.sizeHint.width(), header_.sizeHint.height(), QSizePolicy::Minimum,
                                 QSizePolicy::Fixed);
        column_->invalidate();
    }
    update(paintedHeaderRect());
}

QRect OutlineLine::paintedHeaderRect() const
{
    if (row_ || !headerVisible_)
        return {};
    return QRect(0, 0, width(), int(header_.row.height));
}

QRect OutlineLine::paintedTitleRect() const
{
    if (row_ || !headerVisible_ || !title_ || context_->isPrinting())
        return {};
    return header_.parts.titleField;
}

OutlineLine::HeaderPart OutlineLine::headerPartAt(const QPoint &position) const
{
    if (!paintedHeaderRect().contains(position))
        return HeaderPart::none;
    if (header_.parts.arrowBox.contains(position))
        return HeaderPart::arrow;
    if (title_ && header_.parts.titleField.contains(position))
        return HeaderPart::title;
    if (showObject_ && position.x() >= width() - header_.parts.numberColumnWidth)
        return HeaderPart::link;
    return HeaderPart::other;
}

void OutlineLine::paintEvent(QPaintEvent *)
{
    if (row_ || !headerVisible_)
        return;
    QPainter painter(this);
    // The arrow's box shows the paper, as the arrow widget draws it.
    DocumentBackground::paint(painter, header_.parts.arrowBox, context_->env.contentViewState, mapTo(window(), QPoint()));
    PrintedRows::paintRow(painter, header_.row, width(), palette(), header_.arrowSide, true);
}

void OutlineLine::resizeEvent(QResizeEvent *event)
{
    RefreshingView::resizeEvent(event);
    // The painted parts at the right edge follow the width.
    if (!row_)
        update(paintedHeaderRect());
}

void OutlineLine::mousePressEvent(QMouseEvent *event)
{
    if (handoff_.forward(event))
        return;
    const QPoint at = event->position().toPoint();
    const HeaderPart part = headerPartAt(at);
    if (event->button() != Qt::LeftButton || part == HeaderPart::none) {
        event->ignore();
        return;
    }
    if (part == HeaderPart::title && !context_->isPrinting()) {
        // The press goes on to the field made for it, which starts editing (or a drag) as it would have.
        handoff_.forwardPress(titleField(), event);
        return;
    }
    pressedPart_ = part;
    pressedAt_ = at;
    // Only the page number takes the press, as its link does; elsewhere it goes on to the page.
    event->setAccepted(part == HeaderPart::link);
}

void OutlineLine::mouseMoveEvent(QMouseEvent *event)
{
    if (handoff_.forward(event))
        return;
    if (row_) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    if (event->buttons() == Qt::NoButton) {
        switch (headerPartAt(at)) {
        case HeaderPart::arrow:
        case HeaderPart::link:
            setCursor(Qt::PointingHandCursor);
            break;
        case HeaderPart::title:
            setCursor(context_->isPrinting() ? Qt::ArrowCursor : Qt::IBeamCursor);
            break;
        default:
            unsetCursor();
        }
        return;
    }
    if (pressedPart_ != HeaderPart::none && pressedPart_ != HeaderPart::link && dragMimeData_ &&
        (event->buttons() & Qt::LeftButton) &&
        (at - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
        pressedPart_ = HeaderPart::none;
        startDrag();
    }
}

void OutlineLine::startDrag()
{
    auto *drag = new QDrag(this);
    drag->setMimeData(dragMimeData_().release());
    drag->exec(Qt::MoveAction);
}

void OutlineLine::mouseReleaseEvent(QMouseEvent *event)
{
    if (handoff_.forward(event))
        return;
    if (row_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const HeaderPart pressed = std::exchange(pressedPart_, HeaderPart::none);
    const HeaderPart released = headerPartAt(event->position().toPoint());
    if (pressed == HeaderPart::arrow && released == HeaderPart::arrow)
        tap(event->modifiers());
    else if (pressed == HeaderPart::link && released == HeaderPart::link && showObject_)
        showObject_();
}

void OutlineLine::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!handoff_.forward(event))
        RefreshingView::mouseDoubleClickEvent(event);
}

void OutlineLine::focusInEvent(QFocusEvent *event)
{
    RefreshingView::focusInEvent(event);
    if (row_)
        return;
    // Tab lands on the arrow, Shift-Tab on the page number, as they stand in the line's order; any other
    // focus given to the line goes to its title.
    makeRow();
    if (event->reason() == Qt::TabFocusReason)
        row_->arrow()->setFocus(Qt::TabFocusReason);
    else
        PaintedLineHandoff::passFocus(*event, titleField_, numberLink_);
}

void OutlineLine::dragEnterEvent(QDragEnterEvent *event)
{
    forwardDragToRow(event);
}

void OutlineLine::dragMoveEvent(QDragMoveEvent *event)
{
    forwardDragToRow(event);
}

void OutlineLine::dropEvent(QDropEvent *event)
{
    forwardDragToRow(event);
}

void OutlineLine::dragLeaveEvent(QDragLeaveEvent *)
{
    // Only a drag this line handed on leaves the row through it.
    if (!std::exchange(dragForwarded_, false) || !rowDropTarget_)
        return;
    QDragLeaveEvent forwarded;
    rowDropTarget_->handleDragEvent(&forwarded);
}

void OutlineLine::forwardDragToRow(QDropEvent *event)
{
    // A drag that entered the painted row stays with the line until the pointer moves on (and its drop
    // comes to the line if it does not): its events go on to the drop target of the row made for it.
    const QPoint at = event->position().toPoint();
    // The title row stands at the line's top, as tall as it asks to be (also before it was laid out).
    const QRect header = row_ ? QRect(0, 0, width(), row_->headerWidget()->sizeHint().height()) : paintedHeaderRect();
    if (!header.contains(at) || (row_ && row_->headerWidget()->isHidden())) {
        if (event->type() == QEvent::DragEnter) {
            // A widget that ignores a drag's entry hears none of its moves: the line takes the entry,
            // refusing a drop here, so the moves onto its title row still come.
            event->setDropAction(Qt::IgnoreAction);
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    makeRow();
    if (!rowDropTarget_) {
        event->ignore();
        return;
    }
    const QPointF inRow = row_->headerWidget()->mapFrom(this, event->position());
    if (event->type() == QEvent::Drop) {
        QDropEvent forwarded(inRow, event->possibleActions(), event->mimeData(), event->buttons(), event->modifiers());
        dragForwarded_ = false;
        rowDropTarget_->handleDragEvent(&forwarded);
        event->setDropAction(forwarded.dropAction());
        event->setAccepted(forwarded.isAccepted());
        return;
    }
    QDragMoveEvent forwarded(inRow.toPoint(), event->possibleActions(), event->mimeData(), event->buttons(),
                             event->modifiers(), event->type());
    rowDropTarget_->handleDragEvent(&forwarded);
    dragForwarded_ = true;
    event->setDropAction(forwarded.dropAction());
    event->setAccepted(forwarded.isAccepted());
}

} // namespace qw

#include "moc_OutlineLine.cpp"
