/*
 * Builds a list page from its header line, framed title and scrolling lines, and brings them up to
 * date in refresh(). The constructor puts the parts together, then observes the list, the
 * document's outline and the window's view state, and ends with a first refresh, which needs
 * lines_ to be set.
 */
#include "lists/views/ItemListPage.h"

#include "lists/ListOfParagraphItemsObject.h"
#include "lists/views/ItemLineList.h"
#include "lists/views/ListPageHeaderLine.h"
#include "model/OwningDocument.h"
#include "model/StructureGeneration.h"
#include "model/settings/DocumentDefaults.h"
#include "model/settings/DocumentDefaultsOf.h"

#include <QLabel>
#include <QScrollArea>

namespace qw {

// The env parameter has been moved into the base class, so the parts take this->env(). kind_ must
// be set before frame_, which reads its title, and list.kind() must be in ItemListKind::all(),
// since the lookup's result is dereferenced.
ItemListPage::ItemListPage(ListOfParagraphItemsObject &list, ViewEnv env, QWidget *parent)
    : RefreshingView(std::move(env), parent)
    , list_(list)
    , kind_(*ItemListKind::forItemKind(list.kind()))
    , header_(new ListPageHeaderLine(list, list.document(), this->env(), this))
    , frame_(this, header_, kind_.title, GeneratedPageFrame::TitleWidth::page)
{
    title()->setObjectName(QStringLiteral("listTitle"));
    title()->setWordWrap(!kind_.titleHeldOnOneLine);
    lines_ = new ItemLineList(list, ListLineEnv::inWindow(list.document(), this->env()),
                              style()->layoutSpacing(QSizePolicy::Label, QSizePolicy::Label, Qt::Vertical));
    scrollArea_ = frame_.addScrollingList(lines_);
    scrollArea_->setObjectName(QStringLiteral("itemListArea"));

    observe(&list, &ListOfParagraphItemsObject::objectDidChange);
    // Sections, chapters and pages added, moved or deleted while the list shows (an undo, a command) give
    // its items other page and location numbers and may reorder them.
    if (ObjectContext *context = list.document() ? list.document()->objectContext() : nullptr)
        observe(StructureGeneration::counterOf(context), &StructureGeneration::outlineChanged);
    observe(this->env().contentViewState.data(), &ContentViewState::objectDidChange);
    refresh();
}

void ItemListPage::refresh()
{
    const DocumentDefaults &settings = documentDefaultsOf(list_.document());
    // Border, title font and scale are read anew each time, so changed values show at the next
    // refresh.
    frame_.fit(settings.pageBorderWidth(), settings.tocTitleFont(), env().scaleFactor());
    header_->refreshPageNumber();
    lines_->reload();
}

} // namespace qw

#include "moc_ItemListPage.cpp"
