/*
 * Builds the widget for one paragraph item and keeps its layout and the geometry kept for the item
 * in step. Changes of the item, its view state, the scale, the document settings or the room in
 * the text all reach scheduleUpdate, which leads to one coalesced updateNow. That pass fits the
 * content to the room, sizes it, lets the subclass redraw and hands the measured sizes to shell_.
 * Handles, menu and position sheet do no layout of their own but work through drag_, commands_ and
 * state_. Until the subclass has called setContent, updateNow returns without doing anything.
 */
#include "media/ItemView.h"

#include "app/QuirewrightDocument.h"
#include "items/ItemPasteboard.h"
#include "media/DragGesture.h"
#include "media/ItemFocusReport.h"
#include "media/ItemHandle.h"
#include "media/ItemLegend.h"
#include "media/ItemRoomWatch.h"
#include "media/ItemViewDialogs.h"
#include "media/PositionSheet.h"
#include "model/ItemResourceFile.h"
#include "platform/store/ObjectChangeNotifier.h"
#include "window/ParagraphItemViewState.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw {

// Members initialize in the order the class declares them, so state_ must stay declared before
// shell_, drag_ and commands_, which take it. The parameters env and kind are moved from here; the
// body has to read env_ and kind_.
ItemView::ItemView(ParagraphItem *item, ParagraphItemHost *host, ViewEnv env, Kind kind, QWidget *parent)
    : QWidget(parent), env_(std::move(env)), kind_(std::move(kind)), state_(new ParagraphItemViewState(this)),
      shell_(item, state_, kind_.smallWidthThreshold, kind_.largeHelpText), drag_(state_),
      commands_(item, state_, kind_.smallWidthThreshold), column_(new QVBoxLayout(this)),
      contentRow_(new QHBoxLayout), menuButton_(new QToolButton(this)), legendGap_(new QWidget(this)),
      legend_(new ItemLegend(item, kind_.legendLabel, kind_.legendPlaceholder, this))
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(kind_.spacing);
    // The layout keeps the view fixed at its size hint, so updateNow can report sizeHint() as the
    // size of the whole item.
    column_->setSizeConstraint(QLayout::SetFixedSize);

    auto *commandRow = new QHBoxLayout;
    commandRow->setSpacing(0);
    if (!kind_.moveHelpText.isEmpty()) {
        moveHandle_ = new ItemHandle(ItemHandle::Mark::move, kind_.moveHelpText, this);
        connect(moveHandle_->gesture(), &DragGesture::dragChanged, this, [this](QSizeF moved) { drag_.moveChanged(moved); });
        connect(moveHandle_->gesture(), &DragGesture::dragEnded, this, [this] { drag_.moveEnded(); });
        // A click on the handle that is no drag gives the content the focus, so that Copy works on
        // the item. content_ is null until setContent has run.
        connect(moveHandle_->gesture(), &DragGesture::clicked, this, [this] {
            if (content_)
                content_->setFocus(Qt::MouseFocusReason);
        });
        commandRow->addWidget(moveHandle_);
    } else {
        // The whole view is the handle.
        auto *gesture = new DragGesture(this);
        connect(gesture, &DragGesture::dragChanged, this, [this](QSizeF moved) { drag_.moveChanged(moved); });
        connect(gesture, &DragGesture::dragEnded, this, [this] { drag_.moveEnded(); });
    }
    menuButton_->setAutoRaise(true);
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    menuButton_->setFixedSize(18, 14);
    menuButton_->setArrowType(Qt::DownArrow);
    menuButton_->setToolTip(kind_.menuHelpText);
    auto *menu = new QMenu(menuButton_);
    // Filled at each opening, because the titles and the enabled state depend on the item at that
    // moment.
    connect(menu, &QMenu::aboutToShow, this, &ItemView::fillMenu);
    menuButton_->setMenu(menu);
    commandRow->addWidget(menuButton_);
    commandRow->addStretch();
    column_->addLayout(commandRow);

    auto *contentColumn = new QVBoxLayout;
    contentColumn->setSpacing(2);
    contentRow_->setSpacing(6);
    contentColumn->addLayout(contentRow_);
    legendGap_->setFixedHeight(3);
    contentColumn->addWidget(legendGap_);
    contentColumn->addWidget(legend_);
    // A submitted legend may have changed the item's height; the text is asked to flow anew only
    // if the state says its exclusion paths are stale.
    legend_->submit = [this] {
        if (state_ && state_->exclusionPathsRequireUpdate())
            state_->requestExclusionPathUpdate();
    };
    column_->addLayout(contentColumn);

    if (kind_.resizeHandle) {
        resizeHandle_ = new ItemHandle(ItemHandle::Mark::resize, QStringLiteral("Change the size of the pdf view"), this);
        connect(resizeHandle_->gesture(), &DragGesture::dragChanged, this, [this](QSizeF moved) { drag_.resizeChanged(moved); });
        connect(resizeHandle_->gesture(), &DragGesture::dragEnded, this, [this] { drag_.resizeEnded(); });
    }

    if (env_.print.printing) {
        legend_->hidePlaceholder();
        // A kind without a move or resize handle leaves that pointer null, hence the check in the
        // loop.
        for (QWidget *control : {static_cast<QWidget *>(moveHandle_), static_cast<QWidget *>(resizeHandle_),
                                 static_cast<QWidget *>(menuButton_)}) {
            if (!control)
                continue;
            QSizePolicy keepRoom = control->sizePolicy();
            // Must be set for the hidden control to keep its place; without it the layout would
            // close the gap and the printed item would be smaller than the one on screen.
            keepRoom.setRetainSizeWhenHidden(true);
            control->setSizePolicy(keepRoom);
            control->hide();
        }
    }

    // The set-up gives the state its item and size; the host then reads them when it registers.
    shell_.setUpViewState(env_.contentViewState);
    if (host)
        state_->setHost(host);

    // Connected after the set-up, so the values it writes do not come back as update requests.
    connect(state_, &ParagraphItemViewState::objectDidChange, this, &ItemView::scheduleUpdate);
    if (item)
        connect(item->changeNotifier(), &ObjectChangeNotifier::objectDidChange, this, &ItemView::scheduleUpdate);
    shell_.followScaleFactor(env_.contentViewState);
    connect(&shell_, &ItemViewShell::scaleFactorDidChange, this, &ItemView::scheduleUpdate);
    connect(&shell_, &ItemViewShell::documentSettingsChanged, this, &ItemView::scheduleUpdate);
    // The watch calls back for a change of place or text width. updateNow uses roomWatch_
    // unchecked, which holds because it first requires content_, set only after this constructor.
    roomWatch_ = new ItemRoomWatch(this, [this] { scheduleUpdate(); });
}

ItemView::~ItemView()
{
    // Done while the view's members still exist: the state is a child of this widget and would
    // otherwise go later, in the base destructor, with the focus still reported.
    if (state_)
        state_->reportFocus(false);
    // The sheet works on state_, so it goes first. Deleting null is harmless when no sheet is
    // open.
    delete positionSheet_.data();
}

void ItemView::setContent(QWidget *content)
{
    content_ = content;
    content->setFocusPolicy(Qt::ClickFocus);
    // Routes the content's keys and double clicks through eventFilter below.
    content->installEventFilter(this);
    if (!env_.print.printing)
        new ItemFocusReport(content, state_, this);
    contentRow_->addWidget(content, 0, Qt::AlignTop | Qt::AlignLeft);
    if (resizeHandle_)
        contentRow_->addWidget(resizeHandle_, 0, Qt::AlignBottom);
    // The stretch takes up spare width, for instance beside a long legend, and keeps the content
    // and its resize handle together at the left.
    contentRow_->addStretch();
    // Not at once: the host gives the view its first frame only after the view is made, and a write-back
    // before that would store a made-up origin into the item (and mark the document edited).
    scheduleUpdate();
}

QSizeF ItemView::reportedContentSize() const
{
    return state_ ? state_->objectSize() : QSizeF();
}

void ItemView::scheduleUpdate()
{
    // The write-back in updateNow emits the very signals connected to this method; dropping them
    // while updating_ is set keeps a pass from scheduling the next one endlessly.
    if (!updating_)
        scheduledUpdate_.schedule();
}

void ItemView::updateNow()
{
    // A closed document has given its objects back at once, while its window goes only at the next turn
    // of the event loop: an update asked for in between (a picture read on the thread pool, a coalesced
    // update) would lay out an item that is gone.
    if (env_.document && env_.document->isClosed())
        return;
    ParagraphItem *shown = item();
    if (!state_ || !content_ || updating_)
        return;
    // No return may be added between here and the reset at the end, or all later updates would be
    // ignored.
    updating_ = true;
    // Comes first because the width limit it sets decides shownSize() below. With room for 200 and
    // 18 taken beside the content, the limit is 182; with room for 20 it is the minimum of 8, not
    // 2.
    const bool refitted = shell_.fitToRoom(besideContentWidth());
    // roomForView gives an optional, so this tests whether a room is known, not whether it is
    // above zero.
    roomWatch_->fitted(state_->host() && state_->host()->roomForView());
    // Widgets have whole-pixel sizes, so 120.6 becomes 121. The state keeps the fraction.
    const QSize contentSize = state_->shownSize().toSize();
    if (content_->size() != contentSize)
        content_->setFixedSize(contentSize);
    const bool showsLegend = shown && shown->showLegend();
    legendGap_->setVisible(showsLegend);
    legend_->setVisible(showsLegend);
    legend_->refresh(shell_.scaleFactor());
    content_->setToolTip(shell_.helpText());
    // Runs before the layout is activated, so that whatever the subclass changes in its content
    // counts in the size hint read below.
    itemDidChange();
    // Applies the pending layout changes now; otherwise sizeHint() could still be that of the
    // legend's former visibility or the content's former size.
    column_->activate();
    std::optional<QSizeF> legendSize;
    if (showsLegend)
        legendSize = QSizeF(legend_->sizeHint());
    // The content reports its own size only when it differs: its frame is the shown size.
    std::optional<QSizeF> contentReport;
    // Compared with objectSize(), not the narrowed shown size. The default report is objectSize()
    // itself, so narrowing to a side column sends nothing and the stored size survives.
    if (const QSizeF reported = reportedContentSize(); reported != state_->objectSize())
        contentReport = reported;
    shell_.itemRectsChanged(QSizeF(sizeHint()), contentReport, legendSize);
    // The text flows around the item as it is shown now; a drag asks for that when it ends.
    if (refitted && !state_->isBeingMoved())
        state_->requestExclusionPathUpdate();
    updating_ = false;
}

double ItemView::besideContentWidth() const
{
    // A handle 12 wide with the row's spacing of 6 takes 18 from the room.
    return resizeHandle_ ? resizeHandle_->sizeHint().width() + contentRow_->spacing() : 0.0;
}

void ItemView::fillMenu()
{
    QMenu *menu = menuButton_->menu();
    menu->clear();
    if (kind_.openEntry)
        menu->addAction(QStringLiteral("Open"), this, [this] { openItemFile(); });
    // Export only reads the item and therefore stays outside the list that is disabled below.
    menu->addAction(QStringLiteral("Export"), this, &ItemView::exportItemFile);
    // The entries that change the item are off in a read-only document.
    const QList<QAction *> changes{
        menu->addAction(commands_.textFlowTitle(), this, [this] { commands_.toggleTextFlow(); }),
        menu->addAction(QStringLiteral("Position"), this,
                        [this] {
                            // The entry is a toggle: chosen while a sheet exists, it closes that
                            // one.
                            if (positionSheet_)
                                positionSheet_->close();
                            else
                                showPositionSheet();
                        }),
        menu->addAction(commands_.legendTitle(), this, [this] { commands_.toggleLegend(); }),
        menu->addAction(commands_.sizeTitle(), this, [this] { commands_.toggleObjectSize(); })};
    for (QAction *change : changes)
        change->setEnabled(commands_.isEditable());
}

void ItemView::showPositionSheet()
{
    if (positionSheet_ || !state_)
        return;
    // The callback holds a guarded pointer of its own, so it does nothing if it runs after the
    // state is gone.
    QPointer<ParagraphItemViewState> state = state_;
    positionSheet_ = new PositionSheet(state_, heightToWidthRatio(), [state] {
        if (state)
            state->requestExclusionPathUpdate();
    }, this);
    positionSheet_->popUpBelow(QRect(mapToGlobal(QPoint(0, 0)), size()));
}

void ItemView::exportItemFile()
{
    const ParagraphItem *shown = item();
    const std::optional<ItemCommands::ExportTexts> texts = shown ? ItemCommands::exportTexts(shown) : std::nullopt;
    const QString source = shown ? ItemResourceFile::filePath(shown) : QString();
    // Checks the hook too, since calling an empty std::function throws.
    if (!texts || source.isEmpty() || !ItemViewDialogs::hooks().chooseExportFile)
        return;
    // The dialog may stay open for long; the code after it uses only the texts and the source path
    // fetched above, not the item.
    const QString destination = ItemViewDialogs::hooks().chooseExportFile(texts->title, texts->nameFilter, texts->proposedName, this);
    if (destination.isEmpty())
        return;
    if (Status copied = ItemCommands::copyExportedFile(source, destination); !copied) {
        ItemViewDialogs::showAlertLater(Alert{Alert::Style::Critical, texts->failureMessage,
                                              ItemCommands::exportFailureInformation(copied.error())},
                                        this);
    }
}

ItemView *ItemView::ofContent(const QWidget *focus)
{
    // The nearest enclosing item view decides. Focus in its legend, or in a child of the content,
    // gives null, so Copy there is not taken for copying the item.
    for (QWidget *above = focus ? focus->parentWidget() : nullptr; above; above = above->parentWidget()) {
        if (auto *view = qobject_cast<ItemView *>(above))
            return view->content() == focus ? view : nullptr;
    }
    return nullptr;
}

void ItemView::copy()
{
    const ParagraphItem *shown = item();
    if (!shown)
        return;
    auto data = std::make_unique<QMimeData>();
    // On failure the data is freed by its unique_ptr and the clipboard keeps what it had.
    if (const std::optional<Error> failed = ItemPasteboard::write(*shown, *data)) {
        ItemViewDialogs::showAlertLater(alertPresentingError(*failed), this);
        return;
    }
    // The clipboard takes ownership, hence release().
    QApplication::clipboard()->setMimeData(data.release());
}

bool ItemView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == content_ && state_) {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Copy is the item's own, not the hosting text's (whose Copy would take the key from the item).
            if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
                // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which
                // the next case turns into copy().
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
                copy();
                return true;
            }
            break;
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                openContent();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qw

#include "moc_ItemView.cpp"
