/*
 * Shows an anchor's line in one of two states, told apart by row_: painted from a picture laid out
 * by a measuring row, or made of real widgets. refresh() reads the content and either applies it
 * to the row or measures it again; makeWidgets() turns a painted line into one with widgets, and
 * nothing here turns it back. While row_ is null, the mouse, tooltip and focus handlers work from
 * the picture's rectangles, and make the widgets once the name field is needed.
 */
#include "lists/views/LinkTargetHeaderLine.h"

#include "platform/store/ObjectChangeNotifier.h"
#include "platform/store/TypingBurst.h"
#include "structure/OutlineLink.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include <utility>

namespace qw {

LinkTargetHeaderLine::LinkTargetHeaderLine(LinkTarget *linkTarget, QPointer<OwningDocument> document, double scaleFactor,
                                           bool printing, Binding<QSet<LinkTarget *>> selection, QWidget *parent,
                                           AnchorLineRow *measure)
    : QWidget(parent)
    , linkTarget_(linkTarget)
    , document_(std::move(document))
    , selection_(std::move(selection))
    , printing_(printing)
    , measure_(measure)
{
    connect(linkTarget_->changeNotifier(), &ObjectChangeNotifier::objectDidChange, this,
            [this] { refresh(scaleFactor_); });
    if (measure_) {
        // Painted: the name field is reached by Tab as the line itself, which then makes its widgets.
        handoff_.paintUntilNeeded();
    } else {
        makeWidgets();
    }
    // Comes after makeWidgets(): without a measuring row, the content needs a row_ to go into.
    refresh(scaleFactor);
}

LinkTargetHeaderLine::~LinkTargetHeaderLine() = default;

QLineEdit *LinkTargetHeaderLine::nameField()
{
    return makeWidgets()->nameField();
}

OutlineLink *LinkTargetHeaderLine::pageNumber()
{
    return makeWidgets()->pageNumber();
}

bool LinkTargetHeaderLine::isFramed() const
{
    return selection_.get().contains(linkTarget_);
}

// Changes a copy and sets it whole. With A and B selected, a Ctrl-click on A leaves B; another
// puts A back, as remove() returns false for what was not there.
void LinkTargetHeaderLine::clickLocation(Qt::KeyboardModifiers modifiers)
{
    QSet<LinkTarget *> selected = selection_.get();
    if (modifiers.testFlag(Qt::ControlModifier)) {
        if (!selected.remove(linkTarget_))
            selected.insert(linkTarget_);
        selection_.set(selected);
    } else if (!selected.isEmpty()) {
        selection_.set({});
    }
}

void LinkTargetHeaderLine::showAnchor()
{
    if (!printing_ && document_)
        linkTarget_->show(document_);
}

AnchorLineRow *LinkTargetHeaderLine::makeWidgets()
{
    if (row_)
        return row_;
    typing_ = new TypingBurst(this);
    AnchorLineRow::Actions actions;
    actions.clickLocation = [this](Qt::KeyboardModifiers modifiers) { clickLocation(modifiers); };
    // Text equal to the name makes no edit, so only real changes reach the anchor, and a deleted
    // anchor is not renamed.
    actions.rename = [this](const QString &text) {
        if (!linkTarget_->isDeleted() && linkTarget_->name() != text)
            typing_->edit(linkTarget_, [&] { linkTarget_->setName(text); });
    };
    actions.endRenaming = [this] { typing_->end(); };
    actions.showAnchor = [this] { showAnchor(); };
    row_ = new AnchorLineRow(printing_, std::move(actions), this);
    // A read-only document's anchor names are shown, never typed into.
    if (!linkTarget_->isEditable())
        row_->nameField()->setReadOnly(true);
    // When a press or the focus makes the widgets, no refresh follows, so the row takes the
    // content already read.
    row_->apply(content_);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(row_);
    handoff_.widgetsMade({row_->nameField(), row_->pageNumber()});
    // Qt leaves a child made under a visible parent hidden until it is shown. Activating the
    // layout at once gives the field its place before a waiting press is sent on to it.
    if (isVisible()) {
        row_->show();
        column->activate();
    }
    updateGeometry();
    update();
    return row_;
}

void LinkTargetHeaderLine::refresh(double scaleFactor)
{
    scaleFactor_ = scaleFactor;
    if (linkTarget_->isDeleted())
        return;
    AnchorLineContent content = AnchorLineContent::of(*linkTarget_, document_, scaleFactor);
    // Equal content still has to be measured the first time: sizeHint_ starts out invalid, so a
    // painted line gets its size even if its content equals the defaults.
    if (content == content_ && (row_ || sizeHint_.isValid())) {
        update(); // the selection's frame
        return;
    }
    content_ = std::move(content);
    // Above one and a half times the size, the field draws its text (or its placeholder, at any size) a
    // pixel off from where the painted row would: such a line keeps its widgets, so it looks as it
    // always did.
    if (!row_ && (content_.name.isEmpty() || scaleFactor > paintedScaleLimit))
        makeWidgets();
    if (row_)
        row_->apply(content_);
    else
        measure();
    update();
}

void LinkTargetHeaderLine::measure()
{
    if (!measure_)
        return;
    // Other lines are laid out with the same row, so this line's content is applied before its
    // picture is taken.
    measure_->apply(content_);
    picture_ = measure_->pictureAt(std::max(width(), 1));
    sizeHint_ = picture_.sizeHint;
    minimumSizeHint_ = picture_.minimumSizeHint;
    updateGeometry();
}

// The picture is kept for its width and laid out again when the width differs; changed content of
// a painted line comes in through measure(). If the measuring row is gone, a painted line returns
// its last picture.
const AnchorLinePicture &LinkTargetHeaderLine::picture()
{
    if (picture_.width != width()) {
        if (row_) {
            picture_ = row_->pictureAt(width());
        } else if (measure_) {
            measure_->apply(content_);
            picture_ = measure_->pictureAt(width());
        }
    }
    return picture_;
}

// A painted line has no layout to ask, so it answers with the hints measured for it; once there is
// a row, the layout's own hint counts.
QSize LinkTargetHeaderLine::sizeHint() const
{
    return row_ || !measure_ ? QWidget::sizeHint() : sizeHint_;
}

QSize LinkTargetHeaderLine::minimumSizeHint() const
{
    return row_ || !measure_ ? QWidget::minimumSizeHint() : minimumSizeHint_;
}

void LinkTargetHeaderLine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!row_)
        picture_.width = -1; // laid out again when next painted or pointed at
}

void LinkTargetHeaderLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!row_ && measure_)
        PrintedRows::paintRow(painter, picture().row, width(), palette());
    if (isFramed()) {
        painter.setPen(QPen(QColor(0, 122, 255), 1));
        // The half-pixel inset runs the 1-pixel pen along the widget's outermost pixels: a line of
        // 100 by 20 is framed from 0.5, 0.5 to 99.5, 19.5.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

// A painted location has no widgets to carry tooltips, so its parts are looked up here. Elsewhere
// on a painted line, an open tooltip is hidden and the event ignored.
bool LinkTargetHeaderLine::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && !row_) {
        const auto *help = static_cast<QHelpEvent *>(event);
        for (const QRect &part : picture().locationParts) {
            if (part.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), AnchorLineRow::locationHelp, this, part);
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

bool LinkTargetHeaderLine::onPaintedNameField(const QPointF &position)
{
    return !row_ && picture().nameField.contains(position.toPoint());
}

void LinkTargetHeaderLine::mousePressEvent(QMouseEvent *event)
{
    if (handoff_.forward(event))
        return;
    if (onPaintedNameField(event->position())) {
        // The press goes on to the field made for it, which starts editing as it would have.
        QLineEdit *field = nameField();
        field->setFocus(Qt::MouseFocusReason);
        handoff_.forwardPress(field, event);
        return;
    }
    // Only the page number takes the press, as its link does; elsewhere the press goes on to the page.
    pressOnLink_ = !row_ && event->button() == Qt::LeftButton && picture().pageLink.contains(event->position().toPoint());
    event->setAccepted(pressOnLink_);
}

void LinkTargetHeaderLine::mouseMoveEvent(QMouseEvent *event)
{
    if (handoff_.forward(event) || row_)
        return;
    const QPoint at = event->position().toPoint();
    const AnchorLinePicture &parts = picture();
    if (parts.pageLink.contains(at))
        setCursor(Qt::PointingHandCursor);
    else if (parts.nameField.contains(at) && !printing_)
        setCursor(Qt::IBeamCursor);
    else
        unsetCursor();
}

void LinkTargetHeaderLine::mouseReleaseEvent(QMouseEvent *event)
{
    if (handoff_.forward(event) || row_ || event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    const AnchorLinePicture &parts = picture();
    // Reads the flag and clears it for the next press. A press on the link that ends elsewhere
    // does nothing, not even over the location.
    if (std::exchange(pressOnLink_, false)) {
        if (parts.pageLink.contains(at))
            showAnchor();
        return;
    }
    for (const QRect &part : parts.locationParts) {
        if (part.contains(at)) {
            clickLocation(event->modifiers());
            return;
        }
    }
}

void LinkTargetHeaderLine::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class handles a double click by calling mousePressEvent(), so the second click on a
    // painted part counts as a press like the first.
    if (!handoff_.forward(event))
        QWidget::mouseDoubleClickEvent(event);
}

void LinkTargetHeaderLine::contextMenuEvent(QContextMenuEvent *event)
{
    // nameField() makes the widgets here, so that the event has a field to go to.
    if (onPaintedNameField(event->pos()))
        handoff_.sendTo(nameField(), event, event->pos());
    else
        QWidget::contextMenuEvent(event);
}

void LinkTargetHeaderLine::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (row_)
        return;
    // Tab lands on the name field, Shift-Tab on the page number, as they stand in the line's order.
    AnchorLineRow *row = makeWidgets();
    PaintedLineHandoff::passFocus(*event, row->nameField(), row->pageNumber());
}

} // namespace qw

#include "moc_LinkTargetHeaderLine.cpp"
