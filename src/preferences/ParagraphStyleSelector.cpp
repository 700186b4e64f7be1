/*
 * Builds the tab's two columns and ties their controls to a state object obtained from the view
 * state. A control's signal calls a method of the state, the state's changed() runs showState, and
 * showState sets the controls and the sample from the state's values. The slider and the check
 * boxes also signal when set from code, so showState blocks them; the radio groups are heard
 * through idClicked, which setChecked does not emit. The constructor loads the state, builds both
 * columns and only then calls showState, which needs the controls to exist. Leaving the tab saves
 * the state.
 */
#include "preferences/ParagraphStyleSelector.h"

#include "preferences/ColorWell.h"
#include "preferences/ParagraphStyleSelectorState.h"
#include "preferences/PreferenceViewState.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace qw {

namespace {

// Long enough to wrap over several lines in the 300 pixel wide column, so that line spacing and
// alignment can be seen.
const QString sampleParagraphText = QStringLiteral(
    "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et "
    "dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip ex "
    "ea commodo consequat. Duis aute irure dolor in reprehenderit in voluptate velit esse cillum dolore eu fugiat "
    "nulla pariatur. Excepteur sint occaecat cupidatat non proident, sunt in culpa qui officia deserunt mollit "
    "anim id est laborum.");

// A row of radio buttons titled `title`, with the button ids 0, 1, ... in the order of `choices`.
QButtonGroup *addRadioRow(QVBoxLayout *column, const QString &title, const QStringList &choices, QWidget *owner)
{
    auto *row = new QHBoxLayout();
    row->addWidget(new QLabel(title + QLatin1Char(':'), owner));
    // A button group is exclusive by default, so checking one button clears the one checked
    // before; showState relies on this and never unchecks a button itself.
    auto *group = new QButtonGroup(owner);
    int id = 0;
    for (const QString &choice : choices) {
        auto *button = new QRadioButton(choice, owner);
        // Includes the title, so that a screen reader says "Alignment Center" and not just
        // "Center".
        button->setAccessibleName(title + QLatin1Char(' ') + choice);
        group->addButton(button, id++);
        row->addWidget(button);
    }
    row->addStretch();
    column->addLayout(row);
    return group;
}

// Makes the chosen button the group's one Tab stop, as in any group of choices: the arrow keys then move
// the choice from it. Qt leaves the stop on whichever button last had the focus, at first the group's
// first button, from which the arrow keys only move the focus.
void putTabStopOnChosenButton(const QButtonGroup &group)
{
    const QAbstractButton *chosen = group.checkedButton();
    // The other buttons still take the focus from a mouse click, but Tab passes them by. With no
    // button checked the whole group would drop out of the Tab order, so showState checks one
    // before it calls this.
    for (QAbstractButton *button : group.buttons())
        button->setFocusPolicy(button == chosen ? Qt::StrongFocus : Qt::ClickFocus);
}

Qt::Alignment sampleAlignment(ParagraphAlignment alignment)
{
    switch (alignment) {
    case ParagraphAlignment::center:
        return Qt::AlignHCenter;
    case ParagraphAlignment::trailing:
        return Qt::AlignRight;
    // Leaves the switch for the return below, so leading text is shown left-aligned in the sample.
    case ParagraphAlignment::leading:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

ParagraphStyleSelector::ParagraphStyleSelector(OwningDocument *document, PreferenceViewState &viewState, QWidget *parent)
    : PreferencePane(parent)
    , state_(viewState.registerState(new ParagraphStyleSelectorState()))
{
    // A state filled earlier is left as it is: a second load would put the document's values over
    // edits not yet saved.
    if (document && !state_->isInitialized() && !state_->document()) {
        state_->setDocument(document);
        state_->loadFromDocument(*document);
    }
    state_->setInitialized(true);

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(20);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->addWidget(makeTextStyleColumn());
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedHeight(300);
    layout->addWidget(divider);
    layout->addWidget(makePropertiesColumn(document != nullptr));
    setMinimumSize(720, 310);

    // Connected only now, because showState reaches into the controls of both columns without null
    // checks.
    connect(state_, &ParagraphStyleSelectorState::changed, this, &ParagraphStyleSelector::showState);
    showState();
}

QWidget *ParagraphStyleSelector::makeTextStyleColumn()
{
    auto *column = new QWidget(this);
    column->setFixedWidth(300);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *heading = new QLabel(QStringLiteral("Paragraph Text Style:"), column);
    heading->setFont(Font::systemFont(14, FontWeight::bold).toQFont());
    layout->addWidget(heading);
    sample_ = new QTextEdit(column);
    sample_->setReadOnly(true);
    sample_->setFrameShape(QFrame::NoFrame);
    sample_->setFixedHeight(150);
    sample_->setFont(Font::systemFont(13).toQFont());
    sample_->setPlainText(sampleParagraphText);
    // A read-only text edit can still take the focus; without this, Tab would stop at the sample.
    sample_->setFocusPolicy(Qt::NoFocus);
    // A sample to look at, cut at its frame like a picture of the style, not a text to scroll through.
    sample_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sample_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Nor does the wheel scroll it out of its frame, or zoom it with Ctrl, away from the style's size.
    sample_->viewport()->installEventFilter(this);
    layout->addWidget(sample_);

    auto *sliderRow = new QHBoxLayout();
    sliderRow->addWidget(new QLabel(QStringLiteral("Line Spacing"), column));
    sliderRow->addWidget(new QLabel(QStringLiteral("0"), column));
    lineSpacing_ = new QSlider(Qt::Horizontal, column);
    lineSpacing_->setAccessibleName(QStringLiteral("Line Spacing"));
    lineSpacing_->setRange(0, int(ParagraphStyleSelectorState::maximumLineSpacing));
    lineSpacing_->setSingleStep(1);
    lineSpacing_->setPageStep(1);
    sliderRow->addWidget(lineSpacing_);
    // Fixed text, so a change of maximumLineSpacing needs a new label here too.
    sliderRow->addWidget(new QLabel(QStringLiteral("30"), column));
    layout->addLayout(sliderRow);
    // The slider reports values while it is being dragged, so the sample follows the handle and
    // not just its release.
    connect(lineSpacing_, &QSlider::valueChanged, state_, [this](int spacing) { state_->setLineSpacing(spacing); });

    // Button ids become ParagraphAlignment values by a plain cast, and showState casts the other
    // way. The names must therefore stand in the order of the enum's values, or a click would
    // store a different alignment from the one it names.
    alignment_ = addRadioRow(layout, QStringLiteral("Alignment"),
                             {QStringLiteral("Leading"), QStringLiteral("Center"), QStringLiteral("Trailing")}, column);
    connect(alignment_, &QButtonGroup::idClicked, state_,
            [this](int id) { state_->setTextAlignment(ParagraphAlignment(id)); });
    return column;
}

bool ParagraphStyleSelector::eventFilter(QObject *watched, QEvent *event)
{
    // Wheel events reach a text edit through its viewport, which is why the filter is installed
    // there and compared with it here.
    if (watched == sample_->viewport() && event->type() == QEvent::Wheel) {
        // Left to the pane around the sample.
        event->ignore();
        // Returning true keeps the sample from handling the event, while the ignore() above lets
        // Qt pass it on to the parent widgets. Without ignore() the wheel would do nothing over
        // the sample.
        return true;
    }
    return PreferencePane::eventFilter(watched, event);
}

QWidget *ParagraphStyleSelector::makePropertiesColumn(bool offerApplyToAllPages)
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addSpacing(15);
    countPerChapter_ = new QCheckBox(QStringLiteral("Figure/Table/... count per Chapter"), column);
    connect(countPerChapter_, &QCheckBox::toggled, state_, &ParagraphStyleSelectorState::setParagraphItemCountPerChapter);
    layout->addWidget(countPerChapter_);
    textLines_ = new QCheckBox(QStringLiteral("Draw Text Lines"), column);
    connect(textLines_, &QCheckBox::toggled, state_, &ParagraphStyleSelectorState::setTextLines);
    layout->addWidget(textLines_);

    auto *colors = new QVBoxLayout();
    // The same rule as for the alignment: the order of the names must match the values of
    // TextLineColor, so "custom", the fourth, is id 3.
    lineColor_ = addRadioRow(colors, QStringLiteral("Text Line Color"),
                             {QStringLiteral("red"), QStringLiteral("blue"), QStringLiteral("black"), QStringLiteral("custom")},
                             column);
    connect(lineColor_, &QButtonGroup::idClicked, state_, [this](int id) { state_->setTextLineColor(TextLineColor(id)); });
    auto *wells = new QHBoxLayout();
    customLight_ = new ColorWell(QStringLiteral("light"), column);
    customDark_ = new ColorWell(QStringLiteral("dark"), column);
    connect(customLight_, &ColorWell::colorChosen, state_, &ParagraphStyleSelectorState::setCustomTextLineColorLight);
    connect(customDark_, &ColorWell::colorChosen, state_, &ParagraphStyleSelectorState::setCustomTextLineColorDark);
    wells->addWidget(customLight_);
    wells->addWidget(customDark_);
    wells->addStretch();
    colors->addLayout(wells);
    colors->addSpacing(50);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    if (offerApplyToAllPages) {
        auto *apply = new QPushButton(QStringLiteral("Apply to All Pages"), column);
        connect(apply, &QPushButton::clicked, state_, &ParagraphStyleSelectorState::applyToAllPages);
        buttons->addWidget(apply);
        buttons->addSpacing(20);
    }
    auto *revert = new QPushButton(QStringLiteral("Revert to Default"), column);
    connect(revert, &QPushButton::clicked, state_, &ParagraphStyleSelectorState::revertToDefault);
    buttons->addWidget(revert);
    buttons->addSpacing(10);
    colors->addLayout(buttons);
    layout->addLayout(colors);
    layout->addStretch();
    return column;
}

void ParagraphStyleSelector::showState()
{
    const ParagraphStyleChoice &values = state_->values();
    // The blockers last until the method returns. Without this one, setValue would send the
    // slider's rounded number back and replace the exact spacing in the state.
    const QSignalBlocker quietSlider(lineSpacing_);
    const QSignalBlocker quietCount(countPerChapter_);
    const QSignalBlocker quietLines(textLines_);
    // The slider holds whole numbers only. A spacing of 4.6 puts the handle at 5, while the state
    // keeps 4.6 and the sample below is drawn with it.
    lineSpacing_->setValue(qRound(values.lineSpacing));
    // button() gives null for an id the group does not have, so each value the state can hold
    // needs its own entry in the list passed to addRadioRow.
    alignment_->button(int(values.textAlignment))->setChecked(true);
    putTabStopOnChosenButton(*alignment_);
    countPerChapter_->setChecked(values.paragraphItemCountPerChapter);
    textLines_->setChecked(values.textLines);
    lineColor_->button(int(values.textLineColor))->setChecked(true);
    putTabStopOnChosenButton(*lineColor_);
    customLight_->setColor(values.customTextLineColorLight);
    customDark_->setColor(values.customTextLineColorDark);

    // A cursor of its own selects the whole text, so the format reaches every paragraph without a
    // visible selection in the sample.
    QTextCursor cursor(sample_->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(values.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    format.setAlignment(sampleAlignment(values.textAlignment));
    // Merging changes only the line height and the alignment, leaving other block properties as
    // they are.
    cursor.mergeBlockFormat(format);
}

void ParagraphStyleSelector::paneDidDisappear()
{
    // The pointer turns null if the state is destroyed before the pane, and then there is nothing
    // left to save.
    if (state_)
        state_->save();
}

} // namespace qw

#include "moc_ParagraphStyleSelector.cpp"
