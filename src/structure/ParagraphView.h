#pragma once

#include "structure/DropPosition.h"
#include "structure/ParagraphViewSetup.h"
#include "window/KeyedChildList.h"
#include "window/RefreshingView.h"

#include <QPointer>

#include <memory>

class QHBoxLayout;
class QVBoxLayout;

namespace qw {

class DisclosureRow;
class LinkTarget;
class ObjectContext;
class ParagraphTextRow;
class ParagraphTitleField;
class ParagraphViewState;

// One paragraph and, recursively, the paragraphs below it: the title line (the open arrow and the
// editable title) and, while the paragraph is open, one indent further in, its text (beside its side note
// when it has one) and the views of its sub-paragraphs. The view owns the paragraph's two view states
// (text and note), restores them when first shown and stores them when it goes. The whole block is the
// drag source of its paragraph and the drop target for paragraphs dragged onto it; a selected paragraph
// carries a frame.
//
// What a closed paragraph would show is built only when it is first opened, and kept (hidden) when it
// closes again; sub-paragraph views are kept across updates by their paragraphs' identifiers.
class ParagraphView : public RefreshingView
{
    Q_OBJECT

public:
    // The delay after opening a paragraph before its title is scrolled to the top of the page, unless the
    // user has moved on the page meanwhile.
    static constexpr int scrollAfterOpeningMilliseconds = 500;

    // `parentState` is the text view state of the enclosing paragraph view; none for a top-level
    // paragraph on screen.
    ParagraphView(Paragraph *paragraph, std::shared_ptr<const ParagraphViewSetup> setup,
                  ParagraphViewState *parentState = nullptr, QWidget *parent = nullptr);
    ~ParagraphView() override;

    // Null once the paragraph is deleted or its store closed.
    Paragraph *paragraph() const;
    ParagraphViewState *viewState() const { return state_.get(); }
    ParagraphViewState *noteViewState() const { return noteState_.get(); }
    const ParagraphViewSetup &setup() const { return *setup_; }

    DisclosureRow *row() const { return row_; }
    ParagraphTitleField *titleField() const { return title_; }
    // Null until the paragraph was first open.
    ParagraphTextRow *textRow() const { return textRow_; }
    QList<ParagraphView *> subParagraphViews() const;
    // This view or one below it that shows the paragraph with `uuid`, among those built.
    ParagraphView *findView(const QUuid &uuid);

    bool isOpen() const;
    // While deferred, an open paragraph shows only its title line: the page builds what lies far below the
    // visible part of the page when it is scrolled near. Once built, the content stays.
    void setContentDeferred(bool deferred);
    bool isContentBuilt() const { return content_ != nullptr; }
    DropPosition dropPosition() const { return dropPosition_; }
    // Weak: a binding kept by a queued drop reads none and ignores writes once the view is gone.
    Binding<DropPosition> dropPositionBinding();

    // A tap on the open arrow with the modifiers held (the outline tap rule).
    void handleArrowTap(Qt::KeyboardModifiers modifiers);
    // Brings the title of this paragraph to the top of the scroll area that holds the page.
    void scrollToTop();

    // Stores both view states, clears the search-hit highlights and writes pending edits, here and below.
    void willDisappear() override;

protected:
    void refresh() override;

private:
    void setUpInteraction();
    void setUpViewStates();
    Binding<bool> makeOpenBinding();
    void buildContent();
    void refreshSubParagraphs();
    void takeFocusedLinkTarget();
    void followWindowOpenFlag();
    // Frames the title row while the paragraph is selected.
    void showSelection();
    // Gives the title or the text the keyboard focus when a command asked for it
    // (ContentViewState::requestFocus) and this view shows the paragraph where it now stands, not where it
    // stood before a move.
    void takeFocusRequest();
    bool standsWhereItsParagraphIs() const;
    // Scrolls to an anchor followed to the paragraph, or to a new search hit in its text or note.
    void revealInText();
    void setDropPosition(DropPosition position);

    Paragraph *paragraph_;
    // The paragraph's store: once it is closed the paragraph is gone and nothing may read it.
    QPointer<ObjectContext> context_;
    std::shared_ptr<const ParagraphViewSetup> setup_;
    QPointer<ParagraphViewState> parentState_;
    std::unique_ptr<ParagraphViewState> state_;
    std::unique_ptr<ParagraphViewState> noteState_;
    DisclosureRow *row_;
    ParagraphTitleField *title_;
    QHBoxLayout *content_ = nullptr;
    ParagraphTextRow *textRow_ = nullptr;
    QVBoxLayout *subParagraphLayout_ = nullptr;
    std::unique_ptr<KeyedChildList<ParagraphView>> subParagraphs_;
    DropPosition dropPosition_ = DropPosition::none;
    LinkTarget *pendingLinkTarget_ = nullptr;
    QMetaObject::Connection scaleObserver_;
    bool disappeared_ = false;
    bool contentDeferred_ = false;
};

} // namespace qw
