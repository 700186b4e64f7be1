#pragma once

#include "structure/ParagraphViewSetup.h"
#include "window/KeyedChildList.h"
#include "window/RefreshingView.h"

#include <memory>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace qw {

class ObjectContext;
class Page;
class PageTitleField;
class PageViewPageHeaderLine;
class PageViewState;
class ParagraphView;

// A page of the document window: within the page border, its header line, "Page - " and the editable
// title, then its top-level paragraphs (each with everything below it) in a scroll area. The paragraph
// views are kept across updates by their paragraphs' identifiers, so typing, opening and moving never
// rebuild the page. The page's selection of paragraphs lives in its view state and is published to the
// menu commands again at every change, so a command never reads a former selection.
class PageView : public RefreshingView
{
    Q_OBJECT

public:
    static constexpr double minimumColumnWidth = 20.0;
    // Open paragraphs are built down to this many visible heights below the visible part of the page; an
    // open paragraph not yet built counts as this tall.
    static constexpr int builtAheadViewports = 2;
    static constexpr int unbuiltParagraphHeight = 150;

    PageView(Page *page, ViewEnv env, QWidget *parent = nullptr);
    ~PageView() override;

    // Null once the page is deleted.
    Page *page() const;
    PageViewState *viewState() const { return state_.get(); }
    PageViewPageHeaderLine *headerLine() const { return header_; }
    PageTitleField *titleField() const { return title_; }
    QLabel *titleLabel() const { return titleLabel_; }
    QScrollArea *scrollArea() const { return scrollArea_; }
    const ParagraphViewSetup &paragraphSetup() const { return *setup_; }

    // The top-level paragraph views, in their order.
    QList<ParagraphView *> paragraphViews() const;
    // The view of the paragraph with `uuid` at any depth, among those built.
    ParagraphView *paragraphView(const QUuid &uuid) const;

    double pageBorderWidth() const;
    // The width of the paragraph column: the page area less both borders, at least 20.
    double columnWidth() const;

    void willDisappear() override;

protected:
    void refresh() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSet<Paragraph *> selectedParagraphs() const;
    void setSelectedParagraphs(const QSet<Paragraph *> &selection);
    void publishSelection();
    // Lets the paragraphs near the visible part of the page build their content.
    void buildParagraphsNearView();

    Page *page_;
    // The page's store: once it is closed the page is gone and nothing may read it.
    QPointer<ObjectContext> context_;
    std::unique_ptr<PageViewState> state_;
    std::shared_ptr<ParagraphViewSetup> setup_;
    QVBoxLayout *outer_;
    PageViewPageHeaderLine *header_;
    QLabel *titleLabel_;
    PageTitleField *title_;
    QScrollArea *scrollArea_;
    QWidget *column_;
    QVBoxLayout *paragraphLayout_;
    std::unique_ptr<KeyedChildList<ParagraphView>> paragraphs_;
};

} // namespace qw
