/*
 * Builds the dialog and keeps its grid of rows in step with AnchorListPanelState. When the state's
 * list changes, placeRows() puts the rows in the new order and reuses the widgets of anchors that
 * are still listed; when its target changes, outlineTarget() recolours the borders and switches
 * the buttons. Presses and focus changes in the cells go to the state through the event filter.
 * Typing in a name field renames the anchor and reloads the state, which can lead straight back to
 * placeRows().
 */
#include "lists/views/AnchorListPanel.h"

#include "model/LinkTarget.h"
#include "model/Paragraph.h"
#include "platform/store/TypingBurst.h"
#include "window/ColorSchemePalette.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qw {

namespace {

// The border is 1px wide whether it is coloured or transparent, so outlining a row does not shift
// its cells.
const QString anchorCellStyle = QStringLiteral("border: 1px solid %1; background: rgb(242, 242, 242); padding: 1px;");
const QColor anchorPanelBackground = QColor::fromRgbF(0.95f, 0.95f, 0.95f);

QFont anchorPanelFont(bool bold)
{
    QFont font;
    font.setPointSizeF(10);
    font.setBold(bold);
    return font;
}

QLabel *anchorPanelLabel(const QString &text, int minimumWidth, int maximumWidth, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(anchorPanelFont(false));
    label->setMinimumWidth(minimumWidth);
    label->setMaximumWidth(maximumWidth);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

AnchorListPanel::AnchorListPanel(ObjectContext *context, std::function<void(LinkTarget *)> choose, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
    , state_(context)
    , choose_(std::move(choose))
    , gridArea_(new QScrollArea(this))
    , grid_(new QGroupBox(gridArea_))
    , gridLayout_(new QGridLayout(grid_))
    , cancelButton_(new QPushButton(QStringLiteral("Cancel"), this))
    , deleteButton_(new QPushButton(QStringLiteral("Delete Anchor"), this))
    , selectButton_(new QPushButton(QStringLiteral("Select Anchor"), this))
    , typing_(new TypingBurst(this))
{
    // Closing deletes the panel, so it has to be created with new and not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Anchor List"));
    // The panel's background is light in either appearance, so it takes the light scheme's colours whole:
    // its text, fields and buttons read dark on it, whatever the application's palette is or becomes.
    QPalette light = lightSchemePalette();
    // This panel's own background replaces the scheme's window colour; the other colours stay as
    // the light scheme has them.
    light.setColor(QPalette::Window, anchorPanelBackground);
    setPalette(light);
    setAutoFillBackground(true);

    gridLayout_->setHorizontalSpacing(15);
    gridLayout_->setVerticalSpacing(10);
    gridLayout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    gridArea_->setWidget(grid_);
    gridArea_->setWidgetResizable(true);
    gridArea_->setFrameShape(QFrame::NoFrame);
    // The bars are not drawn, but the wheel still scrolls a grid that is taller than the area.
    gridArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gridArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Return presses "Select Anchor". With autoDefault off, the other two buttons cannot take over
    // that role.
    selectButton_->setDefault(true);
    selectButton_->setAutoDefault(true);
    cancelButton_->setAutoDefault(false);
    deleteButton_->setAutoDefault(false);
    for (QPushButton *button : {cancelButton_, deleteButton_, selectButton_})
        button->setFocusPolicy(Qt::NoFocus);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    buttons->addWidget(deleteButton_);
    buttons->addWidget(selectButton_);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gridArea_);
    layout->addSpacing(20);
    layout->addLayout(buttons);
    // The margins are added so that the grid itself gets panelWidth: with margins of 11 on either
    // side the window is 622 wide.
    setFixedWidth(panelWidth + layout->contentsMargins().left() + layout->contentsMargins().right());

    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(deleteButton_, &QPushButton::clicked, this, [this] { state_.deleteTarget(); });
    connect(selectButton_, &QPushButton::clicked, this, &AnchorListPanel::chooseTarget);
    connect(&state_, &AnchorListPanelState::anchorsChanged, this, &AnchorListPanel::placeRows);
    connect(&state_, &AnchorListPanelState::targetChanged, this, &AnchorListPanel::outlineTarget);
    // The state fetched its anchors in its constructor, before the connections above existed, so
    // the first rows are placed by hand.
    placeRows();
}

// The order here is the order of the columns: placeRows() uses the index in this list as the grid
// column.
QList<QWidget *> AnchorListPanel::AnchorPanelRow::cells() const
{
    return {name, place, title, excerpt};
}

// Makes the cells as children of the group box but does not place them; placeRows() does that. An
// anchor without a paragraph gets an empty title.
AnchorListPanel::AnchorPanelRow AnchorListPanel::makeRow(LinkTarget *anchor)
{
    const Paragraph *holder = anchor->paragraph();
    AnchorPanelRow row{new QLineEdit(anchor->name(), grid_),
                       anchorPanelLabel(AnchorListPanelState::placeText(*anchor), 20, 60, grid_),
                       anchorPanelLabel(holder ? holder->title() : QString(), 40, 200, grid_),
                       anchorPanelLabel(anchor->textExcerpt(), 250, 250, grid_)};
    row.name->setPlaceholderText(QStringLiteral("Anchor Name"));
    row.name->setFont(anchorPanelFont(true));
    row.name->setFrame(false);
    row.name->setMinimumWidth(120);
    row.name->setMaximumWidth(200);
    // A read-only document's anchor names are shown, never typed into.
    row.name->setReadOnly(!anchor->isEditable());
    row.excerpt->setWordWrap(true);
    // textEdited reports typing only, so text set by the program does not rename the anchor.
    connect(row.name, &QLineEdit::textEdited, this, [this, anchor](const QString &text) {
        // The field can still be there after its anchor was deleted, and a deleted anchor must not
        // be renamed.
        if (anchor->isDeleted())
            return;
        typing_->edit(anchor, [&] { anchor->setName(text); });
        // Sorted by name: the row moves to its place while the field keeps the focus.
        state_.reload();
    });
    // Return or leaving the field ends the burst, so later typing starts a new undo step.
    connect(row.name, &QLineEdit::editingFinished, typing_, &TypingBurst::end);
    for (QWidget *cell : row.cells())
        cell->installEventFilter(this);
    return row;
}

// Takes the cells of anchors still listed out of the grid without deleting them, drops the rows of
// anchors that are gone, then places each anchor at its index and makes rows for new ones. Because
// widgets are reused, a field being typed in keeps its cursor and focus: renaming A to D in A, B,
// C gives B, C, D, and the same field moves from row 0 to row 2.
void AnchorListPanel::placeRows()
{
    const QList<LinkTarget *> &anchors = state_.anchors();
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (anchors.contains(it.key())) {
            for (QWidget *cell : it->cells())
                gridLayout_->removeWidget(cell);
            ++it;
            continue;
        }
        for (QWidget *cell : it->cells())
            cell->deleteLater();
        it = rows_.erase(it);
    }
    for (int index = 0; index < anchors.size(); ++index) {
        LinkTarget *anchor = anchors[index];
        auto row = rows_.find(anchor);
        if (row == rows_.end())
            row = rows_.insert(anchor, makeRow(anchor));
        const QList<QWidget *> cells = row->cells();
        for (int column = 0; column < cells.size(); ++column) {
            gridLayout_->addWidget(cells[column], index, column, Qt::AlignLeft | Qt::AlignTop);
            // A cell made while the panel is shown would show only after the event loop turns, and the
            // layout leaves hidden widgets out of the grid's height measured below.
            cells[column]->show();
        }
    }
    // Outlining comes before measuring because the style's border and padding add to the size of
    // new cells, which have no style until now.
    outlineTarget();
    fitGridArea();
}

// Goes over all rows rather than just the old and the new target, so it needs no memory of the
// previous one and also styles rows that were just made.
void AnchorListPanel::outlineTarget()
{
    LinkTarget *target = state_.target();
    for (auto it = rows_.cbegin(); it != rows_.cend(); ++it) {
        const QString style = anchorCellStyle.arg(it.key() == target ? QStringLiteral("rgb(0, 122, 255)")
                                                                      : QStringLiteral("transparent"));
        for (QWidget *cell : it->cells()) {
            // Setting a style sheet makes Qt restyle the widget, so cells that already carry the
            // right one are skipped.
            if (cell->styleSheet() != style)
                cell->setStyleSheet(style);
        }
    }
    // Both buttons act on the target and have nothing to work on without one.
    deleteButton_->setEnabled(target != nullptr);
    selectButton_->setEnabled(target != nullptr);
}

void AnchorListPanel::fitGridArea()
{
    grid_->adjustSize();
    // Without rows the content counts as 0 and the area gets its minimum. Otherwise the grid's
    // height is kept within the limits: 30 becomes 50, 180 stays 180 and 420 becomes 300.
    const int content = rows_.isEmpty() ? 0 : grid_->sizeHint().height();
    gridArea_->setFixedHeight(std::clamp(content, minimumGridHeight, maximumGridHeight));
}

int AnchorListPanel::gridAreaHeight() const
{
    return gridArea_->height();
}

// Null for an anchor that has no row.
QLineEdit *AnchorListPanel::nameField(LinkTarget *anchor) const
{
    const auto row = rows_.constFind(anchor);
    return row == rows_.cend() ? nullptr : row->name;
}

bool AnchorListPanel::isOutlined(LinkTarget *anchor) const
{
    return anchor && anchor == state_.target() && rows_.contains(anchor);
}

// Searches the current rows, so it gives null for a cell whose row has already left rows_ and only
// waits for its deletion.
LinkTarget *AnchorListPanel::anchorOfCell(QObject *cell) const
{
    for (auto it = rows_.cbegin(); it != rows_.cend(); ++it) {
        if (it->cells().contains(cell))
            return it.key();
    }
    return nullptr;
}

// Only listens: after telling the state it passes the event on, so a press still sets the cursor
// in a name field.
bool AnchorListPanel::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A clicked anchor goes before a focused one: with the cursor in A's name, a press on B's
        // excerpt makes B the target although the focus stays in A.
        state_.select(anchorOfCell(watched));
        break;
    case QEvent::FocusIn:
        // The focused field stays the target until another takes the focus: the buttons take none.
        state_.setFocused(anchorOfCell(watched));
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void AnchorListPanel::chooseTarget()
{
    // The target is read before the panel closes. Closing only schedules the panel's deletion, so
    // choose_ can still be called afterwards.
    LinkTarget *target = state_.target();
    accept();
    if (target && !target->isDeleted() && choose_)
        choose_(target);
}

} // namespace qw

#include "moc_AnchorListPanel.cpp"
