#pragma once

#include "preferences/PreferencePane.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QPushButton;
class QTabWidget;

namespace qw {

class OwningDocument;
class PreferenceViewState;
class QuirewrightDocument;

// The tabs of a preference window, in this order.
enum class PreferenceTab { fonts, paragraph, document, miscellaneous };

// The content of a preference window: the tabs "Fonts", "Paragraph", "Document" and "Miscellaneous"
// over the button "Revert All to Default". Without a document it edits the application preferences,
// with one that document's settings. A tab's pane (and its state) is made the first time the tab is
// shown; leaving a tab saves its pane, and closing the window saves every pane shown so far. Hidden and
// shown again, the view keeps its tab and values.
class PreferenceView : public QWidget
{
    Q_OBJECT

public:
    explicit PreferenceView(OwningDocument *document = nullptr, QWidget *parent = nullptr);
    ~PreferenceView() override;

    PreferenceViewState &preferenceViewState() const { return *viewState_; }
    PreferenceTab selectedTab() const;
    void selectTab(PreferenceTab tab);
    // The pane of a tab; null until the tab has been shown.
    PreferencePane *pane(PreferenceTab tab) const { return panes_[size_t(tab)]; }

    // The window title for a document's preferences: its package's name followed by " Preferences";
    // "Document Preferences" while it has no package.
    static QString documentWindowTitle(const QuirewrightDocument &document);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tabChanged(int index);
    void showPane(PreferenceTab tab);
    void keepRevertAllLastInTabOrder();

    QPointer<OwningDocument> document_;
    PreferenceViewState *viewState_;
    QTabWidget *tabs_ = nullptr;
    QPushButton *revertAll_ = nullptr;
    std::array<QPointer<PreferencePane>, 4> panes_;
    int shownTab_ = -1;
};

// Opens the document's preference window: the first time a new window (1000 by 800, or what the screen
// holds of it, centred, titled as documentWindowTitle says) that the document keeps, later that same window again. The window goes
// when the document does.
void openDocumentPreferences(QuirewrightDocument &document);

} // namespace qw
