/*
 * Shows the fonts held by an AppFontSelectorState as a grid of checkbox rows with buttons below. A
 * tick goes from the checkbox to the row's FontSelectorElement, and the element's changed signal
 * brings the new font or selection back to the widget. When the state replaces its elements it
 * emits fontSelectorsRebuilt, and showRows() then makes new widgets for them. The widgets hold
 * their elements weakly, because the state owns them and may destroy them first.
 */
#include "preferences/AppFontSelector.h"

#include "app/NumberFormatting.h"
#include "preferences/AppFontSelectorState.h"
#include "preferences/FontPanel.h"
#include "preferences/PreferenceViewState.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

namespace {

constexpr int fontGridColumns = 3;

QFont boldSystemFont(double size)
{
    return Font::systemFont(size, FontWeight::bold).toQFont();
}

// One row of the grid: a checkbox, and the row's label in the row's own font on the text background.
class FontSelector : public QWidget
{
public:
    FontSelector(FontSelectorElement *element, QWidget *parent) : QWidget(parent), element_(element)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        checkBox_ = new QCheckBox(this);
        checkBox_->setAccessibleName(element->label());
        label_ = new QLabel(element->label(), this);
        label_->setContentsMargins(4, 4, 4, 4);
        label_->setAutoFillBackground(true);
        label_->setBackgroundRole(QPalette::Base);
        label_->setBuddy(checkBox_);
        layout->addWidget(checkBox_);
        layout->addSpacing(10);
        layout->addWidget(label_);
        layout->addStretch();
        connect(checkBox_, &QCheckBox::toggled, this, [this](bool ticked) { tickChanged(ticked); });
        connect(element, &FontSelectorElement::changed, this, [this] { showElement(); });
        showElement();
    }

private:
    void showElement()
    {
        // The element is already gone between the moment the state clears its rows and the moment
        // showRows() deletes this widget.
        if (!element_)
            return;
        // Without the blocker, setChecked() would emit toggled and tickChanged() would bring up
        // the font panel for a change that came from the state and not from the user.
        const QSignalBlocker quiet(checkBox_);
        checkBox_->setChecked(element_->isSelected());
        const Font &font = element_->font();
        label_->setFont(font.toQFont());
        // For a system font the tooltip takes the family that Qt really resolved the font to, not
        // the one stored in the Font.
        const QString name = font.isSystemFont() ? QFontInfo(font.toQFont()).family() : font.family();
        label_->setToolTip(name + QStringLiteral(", size: ") + formatNumberString(font.pointSize(), 1));
    }

    void tickChanged(bool ticked)
    {
        if (!element_)
            return;
        // Only a tick gives the panel a new target and brings it to the front; removing a tick
        // leaves the panel as it is.
        if (ticked) {
            FontPanel::shared().setTarget(element_);
            FontPanel::shared().orderFrontFontPanel();
        }
        element_->setSelected(ticked);
    }

    QPointer<FontSelectorElement> element_;
    QCheckBox *checkBox_ = nullptr;
    QLabel *label_ = nullptr;
};

} // namespace

AppFontSelector::AppFontSelector(OwningDocument *document, PreferenceViewState &viewState, QWidget *parent)
    : PreferencePane(parent)
    , state_(viewState.registerState(new AppFontSelectorState()))
{
    // A state that is already initialised or already has a document is not loaded again, so edits
    // it holds are not overwritten when a pane is built on it.
    if (document && !state_->isInitialized() && !state_->document()) {
        state_->setDocument(document);
        state_->loadFromDocument(*document);
    }
    state_->setInitialized(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 0);
    auto *heading = new QLabel(QStringLiteral("Standard Fonts (unscaled):"), this);
    heading->setFont(boldSystemFont(14));
    layout->addWidget(heading);
    grid_ = new QGridLayout();
    grid_->setHorizontalSpacing(10);
    layout->addLayout(grid_);
    layout->addStretch();

    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    if (document) {
        auto *apply = new QPushButton(QStringLiteral("Apply to All Pages"), this);
        connect(apply, &QPushButton::clicked, state_, &AppFontSelectorState::applyToAllPages);
        buttons->addWidget(apply);
        buttons_.append(apply);
        buttons->addSpacing(20);
    }
    auto *revert = new QPushButton(QStringLiteral("Revert to Default"), this);
    connect(revert, &QPushButton::clicked, state_, &AppFontSelectorState::revertToDefault);
    buttons->addWidget(revert);
    buttons_.append(revert);
    buttons->addSpacing(50);
    layout->addLayout(buttons);
    setMinimumSize(650, 180);

    // The load above emits fontSelectorsRebuilt before this connection exists, so the first rows
    // need the direct call of showRows().
    connect(state_, &AppFontSelectorState::fontSelectorsRebuilt, this, &AppFontSelector::showRows);
    showRows();
}

void AppFontSelector::showRows()
{
    // takeAt() hands over the layout item but deletes neither it nor its widget, so both are
    // deleted here. It returns null once the grid is empty, which ends the loop.
    while (QLayoutItem *item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int index = 0;
    QList<QWidget *> tabOrder;
    for (FontSelectorElement *element : state_->fontSelectors()) {
        auto *row = new FontSelector(element, this);
        // Rows fill from left to right: index 4 gives 4 / 3 = 1 and 4 % 3 = 1, the middle of the
        // second line.
        grid_->addWidget(row, index / fontGridColumns, index % fontGridColumns, Qt::AlignLeft | Qt::AlignTop);
        tabOrder.append(row->findChild<QCheckBox *>());
        ++index;
    }
    // The rows are made after the buttons (and made again for a document): Tab goes through the rows
    // in reading order, then the buttons.
    tabOrder.append(buttons_);
    for (qsizetype place = 1; place < tabOrder.size(); ++place)
        QWidget::setTabOrder(tabOrder[place - 1], tabOrder[place]);
}

void AppFontSelector::paneDidDisappear()
{
    // The pane does not keep the state alive; once the state is destroyed the pointer is null and
    // there is nothing to save.
    if (state_)
        state_->save();
}

} // namespace qw

#include "moc_AppFontSelector.cpp"
