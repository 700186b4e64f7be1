#include "toc/views/TOCView.h"

#include "app/FocusedValueRegistry.h"
#include "model/settings/DocumentDefaults.h"
#include "toc/views/TOCPageHeaderLine.h"
#include "toc/views/TOCSectionColumn.h"
#include "window/ContentViewState.h"

#include <QScrollArea>

namespace qw {

TOCView::TOCView(TableOfContentObject &tocObject, ViewEnv env, QWidget *parent)
    : RefreshingView(std::move(env), parent)
    , tocObject_(tocObject)
    , state_(new TOCViewState(this))
    , header_(new TOCPageHeaderLine(this->env().document, this->env(), this))
    , frame_(this, header_, QStringLiteral("Table of Contents"))
{
    state_->setUp(this->env().document, &tocObject_);

    auto outline = std::make_shared<OutlineContext>();
    outline->env = this->env();
    outline->document = this->env().document;
    QPointer<TOCView> weak(this);
    outline->selectionChanged = [weak] {
        if (weak)
            weak->publishSelections();
    };
    sections_ = new TOCSectionColumn(TOCLineEnv{outline, state_},
                                     style()->layoutSpacing(QSizePolicy::DefaultType, QSizePolicy::DefaultType, Qt::Vertical),
                                     nullptr, sectionLineBatch);
    scrollArea_ = frame_.addScrollingList(sections_, Qt::ScrollBarAsNeeded);

    // A change made while the page shows (an undo, a Document menu command) can add or empty a list and
    // renumber the list pages; their lines follow with the header's numbers, not at the next rebuild.
    header_->followRenumbering([this] {
        header_->refresh(this->env().document);
        sections_->listPageLines()->refresh();
    });
    observe(&tocObject_, &TableOfContentObject::objectDidChange);
    observe(state_, &TOCViewState::objectDidChange);
    observe(this->env().contentViewState.data(), &ContentViewState::objectDidChange);
    publishSelections();
    // The section column showed its lines when it was made; refreshing it again here would estimate
    // every section's height a second time.
    refreshFrameAndHeader();
}

void TOCView::refresh()
{
    refreshFrameAndHeader();
    sections_->refresh();
}

void TOCView::refreshFrameAndHeader()
{
    OutlineContext outline;
    outline.env = env();
    outline.document = env().document.data();
    frame_.fit(outline.defaults().pageBorderWidth(), outline.defaults().tocTitleFont(), env().scaleFactor());
    header_->refresh(env().document);
}

void TOCView::publishSelections()
{
    FocusedValues values;
    values.selectedChapters = state_->selectedChapters;
    values.selectedPages = state_->selectedPages;
    FocusedValueRegistry::shared().publish(this, values);
}

void TOCView::willDisappear()
{
    state_->storeViewState();
}

} // namespace qw

#include "moc_TOCView.cpp"
