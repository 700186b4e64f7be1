#include "lists/views/SearchInterface.h"

#include "lists/ListOfSearchResultsObject.h"
#include "model/settings/DocumentDefaults.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

namespace {

const QString kTimeLimitNotice = QStringLiteral("The search stopped before the end: the pattern took too long.");
const QString kInvalidPatternNotice = QStringLiteral("The pattern is not a valid regular expression: %1.");

} // namespace

SearchInterface::SearchInterface(ListOfSearchResultsObject &list, ListLineEnv env, QWidget *parent)
    : QWidget(parent)
    , list_(list)
    , env_(std::move(env))
    , label_(new QLabel(QStringLiteral("Search:"), this))
    , field_(new QLineEdit(list.searchString(), this))
    , regularExpression_(new QCheckBox(QStringLiteral("Regular Expression"), this))
    , count_(new QLabel(this))
    , stop_(new QPushButton(QStringLiteral("Stop"), this))
    , notice_(new QLabel(this))
{
    field_->setObjectName(QStringLiteral("searchField"));
    field_->setPlaceholderText(QStringLiteral("Text"));
    field_->setClearButtonEnabled(true);
    count_->setObjectName(QStringLiteral("hitCount"));
    count_->setTextFormat(Qt::PlainText);
    notice_->setObjectName(QStringLiteral("searchNotice"));
    notice_->setTextFormat(Qt::PlainText);
    // A sentence in a large font is wider than the page: it goes on in the next line.
    notice_->setWordWrap(true);
    stop_->setToolTip(QStringLiteral("Stop searching; the hits found so far stay."));

    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(sideMargin, 0, sideMargin, 0);
    searchRow->addWidget(label_);
    searchRow->addWidget(field_, 1);
    searchRow->addWidget(regularExpression_);
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(count_);
    countRow->addWidget(stop_);
    countRow->addStretch(1);
    // The notice stands right below the count, as the count's next line.
    auto *countBlock = new QVBoxLayout;
    countBlock->setSpacing(0);
    countBlock->addLayout(countRow);
    countBlock->addWidget(notice_);
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addLayout(searchRow);
    rows->addLayout(countBlock);

    connect(field_, &QLineEdit::returnPressed, this, &SearchInterface::submit);
    connect(stop_, &QPushButton::clicked, &list_, &ListOfSearchResultsObject::stopSearch);
    connect(&list_, &ListOfSearchResultsObject::searchingChanged, this, &SearchInterface::refresh);
    outlineControlsBetweenPageAndText();
    refresh();
}

void SearchInterface::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        outlineControlsBetweenPageAndText();
}

// The style draws the outline of a field and of a check box in the window colour darkened by 40 %: in
// the dark appearance that is about the page's own colour, and in the light one a pale grey. Each control
// gets a window colour whose darker shade is halfway between the page and the text, an edge that stands
// out from the page in either appearance.
void SearchInterface::outlineControlsBetweenPageAndText()
{
    const QColor page = palette().color(QPalette::Base);
    const QColor text = palette().color(QPalette::Text);
    const QColor outline((page.red() + text.red()) / 2, (page.green() + text.green()) / 2,
                         (page.blue() + text.blue()) / 2);
    const QColor window = outline.lighter(140);
    for (QWidget *control : {static_cast<QWidget *>(field_), static_cast<QWidget *>(regularExpression_)}) {
        QPalette controlPalette = control->palette();
        if (controlPalette.color(QPalette::Window) == window)
            continue;
        controlPalette.setColor(QPalette::Window, window);
        control->setPalette(controlPalette);
    }
}

void SearchInterface::submit()
{
    const QString text = field_->text();
    // Without a document only the string is kept: the hits shown stay as they were.
    if (!list_.document()) {
        list_.setSearchString(text);
        return;
    }
    list_.search(text, regularExpression_->isChecked());
}

void SearchInterface::refresh()
{
    const Font font = env_.defaults().paragraphTextFont();
    const QFont interfaceFont = font.withSize(font.pointSize() * env_.scale()).toQFont();
    QFont labelFont = interfaceFont;
    labelFont.setBold(true);
    label_->setFont(labelFont);
    field_->setFont(interfaceFont);
    QPalette gray = count_->palette();
    gray.setColor(QPalette::WindowText, QColor(142, 142, 147));
    for (QLabel *label : {count_, notice_}) {
        label->setFont(interfaceFont);
        label->setPalette(gray);
    }
    count_->setText(QStringLiteral("%1 hits").arg(list_.searchResults().size()));
    // The count of a search cut short is not the document's, and that of a pattern that could not run
    // says nothing about it: the line below it says so.
    QString notice;
    if (list_.searchStoppedByTimeLimit())
        notice = kTimeLimitNotice;
    else if (!list_.invalidPatternReason().isEmpty())
        notice = kInvalidPatternNotice.arg(list_.invalidPatternReason());
    notice_->setText(notice);
    notice_->setVisible(!notice.isEmpty());
    stop_->setVisible(list_.isSearching());
    // While a search runs, its slices keep the event loop busy and a posted layout request comes only after
    // the next repaint: the count would be painted cut to the width of the one before. The rows take their
    // new widths now.
    layout()->activate();
}

} // namespace qw

#include "moc_SearchInterface.cpp"
