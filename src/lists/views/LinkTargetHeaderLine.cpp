#include "lists/views/LinkTargetHeaderLine.h"

#include "lists/views/FittedExcerpt.h"
#include "model/Chapter.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/store/ObjectChangeNotifier.h"
#include "platform/store/TypingBurst.h"
#include "structure/OutlineLeader.h"
#include "structure/OutlineLineHelpers.h"
#include "structure/OutlineLink.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace qw {

namespace {

constexpr int anchorLineNumberColumn = 30;

// Where an anchor lies, along its paragraph's outermost ancestor, page, chapter and section; the chain
// stops at the first missing link.
struct AnchorPlace
{
    const Section *section = nullptr;
    const Chapter *chapter = nullptr;
    const Page *page = nullptr;
};

AnchorPlace anchorPlaceOf(const LinkTarget &anchor)
{
    AnchorPlace place;
    const Paragraph *paragraph = anchor.paragraph();
    const Paragraph *root = paragraph ? paragraph->rootParagraph() : nullptr;
    place.page = root ? root->page() : nullptr;
    place.chapter = place.page ? place.page->chapter() : nullptr;
    place.section = place.chapter ? place.chapter->section() : nullptr;
    return place;
}

QLabel *anchorLineText(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    QSizePolicy policy = label->sizePolicy();
    policy.setRetainSizeWhenHidden(true); // an invisible number keeps its place
    label->setSizePolicy(policy);
    return label;
}

} // namespace

LinkTargetHeaderLine::LinkTargetHeaderLine(LinkTarget *linkTarget, QPointer<OwningDocument> document, double scaleFactor,
                                           bool printing, Binding<QSet<LinkTarget *>> selection, QWidget *parent)
    : QWidget(parent)
    , linkTarget_(linkTarget)
    , document_(std::move(document))
    , selection_(std::move(selection))
    , section_(anchorLineText(this))
    , chapter_(anchorLineText(this))
    , number_(anchorLineText(this))
    , separator_(anchorLineText(this))
    , name_(new QLineEdit(this))
    , typing_(new TypingBurst(this))
    , colon_(anchorLineText(this))
    , excerpt_(anchorLineText(this))
    , leader_(new OutlineLeader(this))
    , pageNumber_(new OutlineLink(
          [this, printing] {
              if (!printing && document_)
                  linkTarget_->show(document_);
          },
          this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, gapBelow);
    row->setSpacing(3);
    auto *location = new QHBoxLayout;
    location->setSpacing(0);
    for (QLabel *part : {section_, chapter_, number_}) {
        location->addWidget(part);
        part->setToolTip(QStringLiteral("\"Command-Tap\" selects the anchor"));
        part->installEventFilter(this);
    }
    row->addLayout(location);
    separator_->setText(QStringLiteral(" - "));
    row->addWidget(separator_);
    name_->setFrame(false);
    name_->setPlaceholderText(QStringLiteral("Anchor Name"));
    name_->setReadOnly(printing);
    name_->setAttribute(Qt::WA_MacShowFocusRect, false);
    name_->setStyleSheet(QStringLiteral("background: transparent"));
    connect(name_, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!linkTarget_->isDeleted() && linkTarget_->name() != text)
            typing_->edit(linkTarget_, [&] { linkTarget_->setName(text); });
    });
    connect(name_, &QLineEdit::editingFinished, typing_, &TypingBurst::end);
    row->addWidget(name_);
    colon_->setText(QStringLiteral(": "));
    row->addWidget(colon_);
    excerpt_->setMaximumWidth(excerptMaximumWidth);
    row->addWidget(excerpt_);
    // The colon is always shown, in the line's font.
    leader_->followBaselineOf(colon_);
    pageNumber_->followBaselineOf(colon_);
    row->addWidget(leader_, 1);
    pageNumber_->setBoxWidth(anchorLineNumberColumn);
    row->addWidget(pageNumber_);
    connect(linkTarget_->changeNotifier(), &ObjectChangeNotifier::objectDidChange, this,
            [this] { refresh(scaleFactor_); });
    refresh(scaleFactor);
}

QString LinkTargetHeaderLine::locationText() const
{
    QString text;
    for (const QLabel *part : {section_, chapter_, number_}) {
        if (!part->isHidden())
            text += part->text();
    }
    return text;
}

bool LinkTargetHeaderLine::isFramed() const
{
    return selection_.get().contains(linkTarget_);
}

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

void LinkTargetHeaderLine::refresh(double scaleFactor)
{
    scaleFactor_ = scaleFactor;
    if (linkTarget_->isDeleted())
        return;
    OutlineContext settings;
    settings.document = document_;
    const DocumentDefaults &defaults = settings.defaults();
    const QFont lineFont = scaledTitleFont(defaults.paragraphTitleFont(), scaleFactor).unbold().toQFont();
    const Font legend = defaults.legendTextFont();
    const QFont nameFont = legend.withSize(11 * scaleFactor).toQFont();
    const QFont excerptFont = legend.withSize(10 * scaleFactor).toQFont();

    const AnchorPlace place = anchorPlaceOf(*linkTarget_);
    section_->setText(QStringLiteral("%1.").arg(place.section ? place.section->number() : 0));
    chapter_->setText(QStringLiteral("%1.").arg(place.chapter ? place.chapter->number() : 0));
    number_->setText(QString::number(linkTarget_->number()));
    section_->setVisible(place.section);
    chapter_->setVisible(place.chapter);
    number_->setVisible(place.chapter);
    separator_->setVisible(place.section || place.chapter);
    for (QLabel *text : {section_, chapter_, number_, separator_, colon_})
        text->setFont(lineFont);
    if (name_->text() != linkTarget_->name())
        name_->setText(linkTarget_->name());
    name_->setFont(nameFont);
    const QFontMetricsF nameMetrics(nameFont);
    name_->setFixedWidth(qCeil(nameMetrics.horizontalAdvance(name_->text().isEmpty() ? name_->placeholderText() : name_->text())) + 8);
    excerpt_->setFont(excerptFont);
    excerpt_->setText(fittedExcerpt(linkTarget_->textExcerpt(), QFontMetricsF(excerptFont), excerptMaximumWidth));
    pageNumber_->setTextFont(lineFont);
    pageNumber_->setText(QString::number(place.page ? place.page->pageNumber() : 0));
    update();
}

bool LinkTargetHeaderLine::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        clickLocation(static_cast<QMouseEvent *>(event)->modifiers());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LinkTargetHeaderLine::paintEvent(QPaintEvent *)
{
    if (!isFramed())
        return;
    QPainter painter(this);
    painter.setPen(QPen(QColor(0, 122, 255), 1));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace qw

#include "moc_LinkTargetHeaderLine.cpp"
