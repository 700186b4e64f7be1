/*
 * Lays an anchor line out with real widgets and turns that layout into a picture made of painted
 * text. apply() fills the parts from an AnchorLineContent and invalidates the layout; pictureAt()
 * then fixes a width, runs the layout at once and reads texts, fonts and positions back from the
 * widgets. The content therefore has to be applied before a picture is taken. Typing and clicks
 * leave the row through the Actions callbacks, and an empty callback is skipped.
 */
#include "lists/views/AnchorLineRow.h"

#include "structure/OutlineLeader.h"
#include "structure/OutlineLink.h"
#include "structure/TitleBaseline.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>

namespace qw {

namespace {

QLabel *rowText(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Plain text keeps characters such as < in a name or excerpt from being read as markup.
    label->setTextFormat(Qt::PlainText);
    QSizePolicy policy = label->sizePolicy();
    policy.setRetainSizeWhenHidden(true); // an invisible number keeps its place
    label->setSizePolicy(policy);
    return label;
}

// Compares before it sets, so applying unchanged content leaves the label alone.
void setTextAndFont(QLabel *label, const QString &text, const QFont &font)
{
    if (label->text() != text)
        label->setText(text);
    if (label->font() != font)
        label->setFont(font);
}

// A label's text as the label draws it: left-aligned and vertically centred in its box.
void addLabelText(PrintedRow &row, const QLabel &label)
{
    // isHidden() tells whether this label itself was hidden. isVisible() would be false for the
    // labels of a row that is not on screen, and nothing would reach the picture.
    if (label.isHidden() || label.text().isEmpty())
        return;
    // contentsRect() is in the label's own coordinates; adding the label's position gives the
    // row's. A label at x 40 whose contents start at 1 yields 41.
    const QRect box = label.contentsRect().translated(label.pos());
    PrintedRowText &text = row.addText(label.text(), label.font(), box.left(), QPalette::WindowText);
    text.boxTop = box.top();
    text.boxHeight = box.height();
}

// The name field's text (or its placeholder) where the borderless field draws it: 2 points into its
// contents, centred as the field centres a line of its font.
void addNameText(PrintedRow &row, const QLineEdit &field)
{
    // Describes a frameless field to the style, so that the style answers with the rectangle in
    // which such a field puts its text.
    QStyleOptionFrame frame;
    frame.initFrom(&field);
    frame.rect = field.rect();
    frame.lineWidth = 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    const QRect contents = field.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &field)
                               .marginsRemoved(field.textMargins());
    const QFontMetrics metrics(field.font());
    const bool placeholder = field.text().isEmpty();
    const QString shown = placeholder ? field.placeholderText() : field.text();
    const int top = contents.y() + (contents.height() - metrics.height() + 1) / 2;
    constexpr int fieldTextMargin = 2;
    PrintedRowText &text = row.addText(shown, field.font(),
                                       field.x() + contents.x() + fieldTextMargin,
                                       placeholder ? QPalette::PlaceholderText : QPalette::Text);
    text.boxTop = field.y() + top;
    text.boxHeight = metrics.height();
}

} // namespace

AnchorLineRow::AnchorLineRow(bool printing, Actions actions, QWidget *parent)
    : QWidget(parent)
    , actions_(std::move(actions))
    , section_(rowText(this))
    , chapter_(rowText(this))
    , number_(rowText(this))
    , separator_(rowText(this))
    , name_(new QLineEdit(this))
    , colon_(rowText(this))
    , excerpt_(rowText(this))
    , leader_(new OutlineLeader(this))
    , pageNumber_(new OutlineLink(
          [this] {
              if (actions_.showAnchor)
                  actions_.showAnchor();
          },
          this))
{
    auto *row = new QHBoxLayout(this);
    // The gap to the next line is the row's own bottom margin, so it counts in the size hint and
    // in the height of the picture.
    row->setContentsMargins(1, 1, 1, gapBelow);
    row->setSpacing(spacing);
    // The numbers get a layout of their own without spacing, so that "2.", "3." and "4" read as
    // "2.3.4".
    auto *location = new QHBoxLayout;
    location->setSpacing(0);
    for (QLabel *part : {section_, chapter_, number_}) {
        location->addWidget(part);
        part->setToolTip(locationHelp);
        // A QLabel has no signal for a click; eventFilter() picks up the mouse release instead.
        part->installEventFilter(this);
    }
    row->addLayout(location);
    separator_->setText(QStringLiteral(" - "));
    row->addWidget(separator_);
    name_->setFrame(false);
    name_->setPlaceholderText(namePlaceholder);
    name_->setReadOnly(printing);
    name_->setAttribute(Qt::WA_MacShowFocusRect, false);
    name_->setStyleSheet(QStringLiteral("background: transparent"));
    // textEdited comes from the user's typing and not from setText(), so apply() can write a name
    // into the field without causing a rename.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (actions_.rename)
            actions_.rename(text);
    });
    connect(name_, &QLineEdit::editingFinished, this, [this] {
        if (actions_.endRenaming)
            actions_.endRenaming();
    });
    row->addWidget(name_);
    colon_->setText(QStringLiteral(": "));
    row->addWidget(colon_);
    excerpt_->setMaximumWidth(AnchorLineContent::excerptMaximumWidth);
    row->addWidget(excerpt_);
    // The colon is always shown, in the line's font.
    leader_->followBaselineOf(colon_);
    pageNumber_->followBaselineOf(colon_);
    // The stretch factor gives the leader the width the other parts leave over, which pushes the
    // page number to the right edge.
    row->addWidget(leader_, 1);
    pageNumber_->setBoxWidth(pageNumberColumn);
    row->addWidget(pageNumber_);
}

void AnchorLineRow::apply(const AnchorLineContent &content)
{
    // The numbers get their texts even when they are about to be hidden: a hidden label keeps its
    // room, and the text decides how wide that room is.
    setTextAndFont(section_, content.section, content.lineFont);
    setTextAndFont(chapter_, content.chapter, content.lineFont);
    setTextAndFont(number_, content.number, content.lineFont);
    section_->setVisible(content.hasSection);
    chapter_->setVisible(content.hasChapter);
    number_->setVisible(content.hasChapter);
    separator_->setVisible(content.hasSeparator());
    for (QLabel *text : {separator_, colon_}) {
        if (text->font() != content.lineFont)
            text->setFont(content.lineFont);
    }
    // setText() moves the cursor to the end and clears the field's own undo history, so a field
    // that already shows the name must not be written again while the user types in it.
    if (name_->text() != content.name)
        name_->setText(content.name);
    if (name_->font() != content.nameFont)
        name_->setFont(content.nameFont);
    const QFontMetricsF nameMetrics(content.nameFont);
    // The field is as wide as what it shows, the placeholder when it is empty, rounded up and with
    // 8 to spare: an advance of 61.2 gives 62 + 8 = 70.
    name_->setFixedWidth(qCeil(nameMetrics.horizontalAdvance(name_->text().isEmpty() ? name_->placeholderText() : name_->text())) + 8);
    setTextAndFont(excerpt_, content.excerpt, content.excerptFont);
    pageNumber_->setTextFont(content.lineFont);
    pageNumber_->setText(content.pageNumber);
    // A hidden row learns of its parts' new sizes only from its layout: asked now, not when shown.
    layout()->invalidate();
}

AnchorLinePicture AnchorLineRow::pictureAt(int width)
{
    // Qt polishes a widget when it is first shown. A hidden row has to ask for it, so that its
    // style is settled before the size hint is read.
    ensurePolished();
    setFixedWidth(width);
    resize(width, sizeHint().height());
    // A hidden row gets no resize event that would lay it out: it is laid out here.
    layout()->invalidate();
    layout()->activate();
    AnchorLinePicture picture;
    picture.width = width;
    picture.sizeHint = sizeHint();
    picture.minimumSizeHint = minimumSizeHint();
    PrintedRow &row = picture.row;
    row.height = height();
    for (QLabel *label : {section_, chapter_, number_, separator_, colon_, excerpt_})
        addLabelText(row, *label);
    addNameText(row, *name_);
    // The leader and the page number sit on the colon's baseline.
    row.baseline = colon_->y() + centredTextBaseline(QRectF(colon_->contentsRect()), colon_->font());
    row.leader = PrintedRow::Leader::stroked;
    row.leaderStart = leader_->x();
    // Distances on the right are counted from the row's right edge: at width 600 a leader at x 200
    // that is 360 wide ends 40 from it. The page number below is placed the same way.
    row.leaderEndFromRight = width - (leader_->x() + leader_->width());
    PrintedRowText &number = row.addText(pageNumber_->text(), pageNumber_->font(),
                                         width - (pageNumber_->x() + pageNumber_->width()), QPalette::Link);
    number.alignedRight = true;
    // A hidden number still has a geometry because it keeps its room; leaving it out stops that
    // empty room from taking clicks.
    for (QLabel *part : {section_, chapter_, number_}) {
        if (!part->isHidden())
            picture.locationParts.append(part->geometry());
    }
    picture.nameField = name_->geometry();
    picture.pageLink = pageNumber_->geometry();
    return picture;
}

// Receives the events of the location labels. A left release is consumed here even without a
// callback, while other buttons and events go on as usual. The modifiers are passed along, so the
// callback decides what a click with a key held down means.
bool AnchorLineRow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (actions_.clickLocation)
            actions_.clickLocation(static_cast<QMouseEvent *>(event)->modifiers());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qw

#include "moc_AnchorLineRow.cpp"
