#include "lists/views/ItemListPage.h"

#include "lists/ListOfParagraphItemsObject.h"
#include "lists/views/ItemLineList.h"
#include "lists/views/ListPageHeaderLine.h"
#include "model/settings/DocumentDefaults.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qw {

ItemListPage::ItemListPage(ListOfParagraphItemsObject &list, ViewEnv env, QWidget *parent)
    : RefreshingView(std::move(env), parent)
    , list_(list)
    , kind_(*ItemListKind::forItemKind(list.kind()))
    , header_(new ListPageHeaderLine(list, list.document(), this->env(), this))
    , title_(new QLabel(kind_.title, this))
    , scrollArea_(new QScrollArea(this))
{
    title_->setObjectName(QStringLiteral("listTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(!kind_.titleHeldOnOneLine);
    QPointer<ContentViewState> state = this->env().contentViewState;
    lines_ = new ItemLineList(list, ListLineEnv{list.document(), [state] { return state ? state->scaleFactor() : 1.0; }},
                              style()->layoutSpacing(QSizePolicy::Label, QSizePolicy::Label, Qt::Vertical));
    scrollArea_->setObjectName(QStringLiteral("itemListArea"));
    scrollArea_->setWidget(lines_);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->viewport()->setAutoFillBackground(false);
    lines_->setAutoFillBackground(false);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addWidget(header_);
    column->addSpacing(10);
    column->addWidget(title_);
    column->addSpacing(10);
    column->addWidget(scrollArea_, 1);

    observe(&list, &ListOfParagraphItemsObject::objectWillChange);
    observe(this->env().contentViewState.data(), &ContentViewState::objectWillChange);
    refresh();
}

void ItemListPage::refresh()
{
    const DocumentDefaults *defaults = list_.document() ? list_.document()->documentDefaults() : nullptr;
    const DocumentDefaults fallback;
    const DocumentDefaults &settings = defaults ? *defaults : fallback;
    const int border = qRound(settings.pageBorderWidth());
    layout()->setContentsMargins(border, std::max(0, border - 10), border, 0);
    const Font font = settings.tocTitleFont();
    title_->setFont(font.withSize(font.pointSize() * env().scaleFactor()).toQFont());
    header_->refreshPageNumber();
    lines_->reload();
}

} // namespace qw
