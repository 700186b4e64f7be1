#include "lists/views/SearchInterface.h"

#include "lists/ListOfSearchResultsObject.h"
#include "model/settings/DocumentDefaults.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

SearchInterface::SearchInterface(ListOfSearchResultsObject &list, ListLineEnv env, QWidget *parent)
    : QWidget(parent)
    , list_(list)
    , env_(std::move(env))
    , label_(new QLabel(QStringLiteral("Search:"), this))
    , field_(new QLineEdit(list.searchString(), this))
    , regularExpression_(new QCheckBox(QStringLiteral("Regular Expression"), this))
    , count_(new QLabel(this))
    , stop_(new QPushButton(QStringLiteral("Stop"), this))
{
    field_->setObjectName(QStringLiteral("searchField"));
    field_->setPlaceholderText(QStringLiteral("Text"));
    field_->setClearButtonEnabled(true);
    count_->setObjectName(QStringLiteral("hitCount"));
    count_->setTextFormat(Qt::PlainText);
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
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addLayout(searchRow);
    rows->addLayout(countRow);

    connect(field_, &QLineEdit::returnPressed, this, &SearchInterface::submit);
    connect(stop_, &QPushButton::clicked, &list_, &ListOfSearchResultsObject::stopSearch);
    connect(&list_, &ListOfSearchResultsObject::searchingChanged, this, &SearchInterface::refresh);
    refresh();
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
    count_->setFont(interfaceFont);
    QPalette gray = count_->palette();
    gray.setColor(QPalette::WindowText, QColor(142, 142, 147));
    count_->setPalette(gray);
    count_->setText(QStringLiteral("%1 hits").arg(list_.searchResults().size()));
    stop_->setVisible(list_.isSearching());
}

} // namespace qw
