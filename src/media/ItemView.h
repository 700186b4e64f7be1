#pragma once

#include "media/ItemCommands.h"
#include "media/ItemDrag.h"
#include "media/ItemViewShell.h"
#include "window/CoalescedCall.h"
#include "window/ParagraphItemViewState.h"
#include "window/ViewEnv.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

namespace qw {

class ItemHandle;
class ItemLegend;
class ItemRoomWatch;
class ParagraphItemHost;
class PositionSheet;

// The common view of a figure, movie or PDF item inside paragraph text: a command row (move handle and
// command menu), the content at the shown size (with the PDF's resize handle beside it), and the legend
// line while the item shows one. The content is narrowed, at its proportions, to end inside the text it
// stands in (a side column narrower than the item), and fitted again whenever that text's width or the
// view's place in it changes; the item keeps its stored size. It owns the item's view state and registers it with the host; its
// frame is the host's. After each change it lays itself out and writes the sizes back through the shell,
// which places it through the host. While printing the handles and the menu are invisible but keep their
// room.
//
// A kind's view subclasses it: it supplies the content widget, the usage hint, the threshold and the
// proportions, and may open its file on a double click.
class ItemView : public QWidget
{
    Q_OBJECT

public:
    struct Kind
    {
        double smallWidthThreshold = 50;
        QString largeHelpText;
        QString legendLabel;
        QString legendPlaceholder;
        QString menuHelpText;
        QString moveHelpText; // empty: the whole view is dragged
        bool resizeHandle = false;
        bool openEntry = false;
        int spacing = 5;
    };

    ItemView(ParagraphItem *item, ParagraphItemHost *host, ViewEnv env, Kind kind, QWidget *parent);
    ~ItemView() override;

    ParagraphItem *item() const { return shell_.item(); }
    ParagraphItemViewState *viewState() const { return state_; }
    ItemViewShell &shell() { return shell_; }
    ItemDrag &drag() { return drag_; }
    ItemCommands &commands() { return commands_; }
    const ViewEnv &env() const { return env_; }
    QWidget *content() const { return content_; }
    ItemLegend *legend() const { return legend_; }
    QToolButton *menuButton() const { return menuButton_; }

    // The height-to-width ratio that the position sheet keeps; none keeps width and height apart.
    virtual std::optional<double> heightToWidthRatio() const { return std::nullopt; }

    // Menu entries, also for tests and the menus of the window.
    void showPositionSheet();
    void exportItemFile();

    // Lays out and writes the geometry back now (otherwise done once per event-loop pass).
    void updateNow();

    // The item view whose content is `focus` (a figure's picture, a PDF's pages); null for any other widget.
    static ItemView *ofContent(const QWidget *focus);

public slots:
    // Ctrl+C and the Edit menu's Copy while the content has the focus: the item goes to the clipboard.
    void copy();

protected:
    // Puts the content in place; called once by the subclass's constructor.
    void setContent(QWidget *content);
    // The size the content really shows within the shown size (a picture kept at its proportions may be
    // narrower); the shown size itself by default.
    virtual QSizeF reportedContentSize() const;
    // A double click on the content.
    virtual void openContent() {}
    // "Open" in the movie's menu.
    virtual void openItemFile() {}
    // The item or the scale changed: the subclass updates what it draws.
    virtual void itemDidChange() {}

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleUpdate();
    // What stands beside the content in its row (the PDF's resize handle), which the room must hold too.
    double besideContentWidth() const;
    void fillMenu();

    ViewEnv env_;
    Kind kind_;
    QPointer<ParagraphItemViewState> state_;
    ItemViewShell shell_;
    ItemDrag drag_;
    ItemCommands commands_;
    QVBoxLayout *column_;
    QHBoxLayout *contentRow_;
    ItemHandle *moveHandle_ = nullptr;
    ItemHandle *resizeHandle_ = nullptr;
    QToolButton *menuButton_;
    QWidget *content_ = nullptr;
    QWidget *legendGap_;
    ItemLegend *legend_;
    QPointer<PositionSheet> positionSheet_;
    ItemRoomWatch *roomWatch_ = nullptr;
    CoalescedCall scheduledUpdate_{this, [this] { updateNow(); }};
    bool updating_ = false;
};

} // namespace qw
