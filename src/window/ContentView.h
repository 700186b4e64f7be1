#pragma once

#include "window/CoalescedCall.h"
#include "window/ContentViewState.h"
#include "window/RefreshingView.h"

#include <QColor>
#include <QList>

#include <memory>

class QAction;
class QMainWindow;

namespace qw {

class ContentPage;
class PaneSeparator;
struct ObjectChanges;
class SectionsSidePane;

// The root of a document window: the side pane on the left, the separator the user drags to share the
// width, and the page area (ContentPage) on the right, all on the document's background. It owns the
// window's ContentViewState: connects it to the document once the document's store is open (loading the
// stored view state and the stored share of the page area), keeps its sizes current, and offers the
// window's navigation and zoom actions (the View menu carries their shortcuts).
//
// It never closes the document: the window's closeEvent does.
class ContentView : public RefreshingView
{
    Q_OBJECT

public:
    explicit ContentView(QuirewrightDocument *document, QWidget *parent = nullptr);
    ~ContentView() override;

    // The maker the document window uses for its content.
    static QWidget *make(QuirewrightDocument *document, QMainWindow &window);

    ContentViewState *contentViewState() const { return state_.get(); }
    ContentPage *contentPage() const { return page_; }
    SectionsSidePane *sidePane() const { return sidePane_; }
    PaneSeparator *separator() const { return separator_; }
    // Back, forward, previous and next page, table of contents, side pane and zoom: what the View menu
    // offers, for this window alone.
    const QList<QAction *> &navigationActions() const { return actions_; }

protected:
    void refresh() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    ContentView(QuirewrightDocument *document, std::unique_ptr<ContentViewState> state, QWidget *parent);
    void connectDocument();
    void buildContent();
    void layoutContent();
    // The appearance's palette, with text and links that read on the background the page shows.
    void applyColorScheme();
    void addNavigationActions();
    void addAction(const QString &title, std::function<void()> action);
    void separatorDragged(double movement);
    void separatorReleased();
    void showDisplayedObjectName();
    void outlineDidChange(const ObjectChanges &changes);

    std::unique_ptr<ContentViewState> state_;
    SectionsSidePane *sidePane_ = nullptr;
    PaneSeparator *separator_ = nullptr;
    ContentPage *page_ = nullptr;
    QList<QAction *> actions_;
    bool connected_ = false;
    // The background colour the palette was last made for.
    QColor paletteBackground_;
    CoalescedCall displayedObjectNaming_{this, [this] { showDisplayedObjectName(); }};
};

} // namespace qw
