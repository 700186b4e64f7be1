/*
 * Builds the controls for the page background and ties them to a DocumentStyleSelectorState, which
 * holds the values. A ticked box or a chosen colour goes to the state's setters; the state answers
 * with changed(), and showState() copies its values back into the controls. The constructor loads
 * the document into a new state before it builds the controls, and calls showState() last, when
 * the boxes and wells exist. Leaving the pane saves the state.
 */
#include "preferences/DocumentStyleSelector.h"

#include "preferences/ColorWell.h"
#include "preferences/DocumentStyleSelectorState.h"
#include "preferences/PreferenceViewState.h"
#include "window/DocumentBackground.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

namespace {

constexpr int thumbnailSize = 70;

// A texture's thumbnail: the tile the window paints with, stretched into the square, with a thin gray
// border inside its edge.
QPixmap textureThumbnail(const QString &name)
{
    QPixmap thumbnail = DocumentBackground::texture(name).scaled(thumbnailSize, thumbnailSize);
    QPainter painter(&thumbnail);
    painter.setPen(QColor::fromRgbF(0.6f, 0.6f, 0.6f));
    // With a one-pixel pen, a rectangle of width 69 covers the columns 0 to 69, the full 70 of the
    // thumbnail.
    painter.drawRect(QRect(0, 0, thumbnailSize - 1, thumbnailSize - 1));
    return thumbnail;
}

// One texture: its thumbnail over its checkbox. The image itself does not react to clicks.
QWidget *makeTextureSelector(const QString &name, QCheckBox *box, QWidget *parent)
{
    auto *selector = new QWidget(parent);
    auto *layout = new QVBoxLayout(selector);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    auto *image = new QLabel(selector);
    image->setPixmap(textureThumbnail(name));
    image->setFixedSize(thumbnailSize, thumbnailSize);
    layout->addWidget(image, 0, Qt::AlignHCenter);
    box->setParent(selector);
    // The box has no text of its own, so screen readers get the texture's name instead.
    box->setAccessibleName(name);
    layout->addWidget(box, 0, Qt::AlignHCenter);
    return selector;
}

} // namespace

DocumentStyleSelector::DocumentStyleSelector(OwningDocument *document, PreferenceViewState &viewState, QWidget *parent)
    : PreferencePane(parent)
    , state_(viewState.registerState(new DocumentStyleSelectorState()))
{
    // Loads only into a state that is neither initialized nor bound to a document. A state that is
    // already initialized keeps its values, unsaved edits included, when a pane is built over it.
    if (document && !state_->isInitialized() && !state_->document()) {
        state_->setDocument(document);
        state_->loadFromDocument(*document);
    }
    state_->setInitialized(true);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    layout->setContentsMargins(20, 0, 20, 0);
    auto *heading = new QLabel(QStringLiteral("Background:"), this);
    heading->setFont(Font::systemFont(14, FontWeight::bold).toQFont());
    layout->addWidget(heading);

    // Column 0 holds the row titles, column 1 the three controls that line up.
    auto *grid = new QGridLayout();
    grid->setVerticalSpacing(20);
    grid->addWidget(new QLabel(QStringLiteral("Texture:"), this), 0, 0, Qt::AlignTop);
    auto *textures = new QHBoxLayout();
    for (int index = 0; index < 4; ++index) {
        auto *box = new QCheckBox(this);
        // The index is at once the texture number, the BackgroundChoice value and the slot in
        // choiceBoxes_: index 2 is texture3, named "paper3".
        addChoiceBox(box, index);
        textures->addWidget(makeTextureSelector(DocumentStyleSelectorState::textureName(index), box, this));
    }
    textures->addStretch();
    grid->addLayout(textures, 0, 1);

    grid->addWidget(new QLabel(QStringLiteral("Color:"), this), 1, 0);
    auto *standard = new QCheckBox(QStringLiteral("Standard Text Background Color"), this);
    addChoiceBox(standard, int(BackgroundChoice::textBackground));
    grid->addWidget(standard, 1, 1);

    auto *customRow = new QHBoxLayout();
    auto *custom = new QCheckBox(this);
    custom->setAccessibleName(QStringLiteral("Custom Color"));
    addChoiceBox(custom, int(BackgroundChoice::customColor));
    customRow->addWidget(custom);
    light_ = new ColorWell(QStringLiteral("light"), this);
    dark_ = new ColorWell(QStringLiteral("dark"), this);
    // Choosing a colour changes that colour alone; the setters leave the ticked choice as it is,
    // so a texture stays on until the custom box is ticked.
    connect(light_, &ColorWell::colorChosen, state_, &DocumentStyleSelectorState::setDocBackgroundColorLight);
    connect(dark_, &ColorWell::colorChosen, state_, &DocumentStyleSelectorState::setDocBackgroundColorDark);
    customRow->addWidget(light_);
    customRow->addWidget(dark_);
    customRow->addSpacing(20);
    auto *revert = new QPushButton(QStringLiteral("Revert to Default"), this);
    connect(revert, &QPushButton::clicked, state_, &DocumentStyleSelectorState::revertToDefault);
    customRow->addWidget(revert);
    customRow->addStretch();
    grid->addLayout(customRow, 2, 1);
    layout->addLayout(grid);
    layout->addStretch();
    setMinimumSize(450, 222);

    connect(state_, &DocumentStyleSelectorState::changed, this, &DocumentStyleSelector::showState);
    showState();
}

// Files the box under its choice for showState() and passes its ticks to the state. The state is
// the context object of the connection, which therefore ends with it. Unticking passes false,
// which leaves no choice on.
void DocumentStyleSelector::addChoiceBox(QCheckBox *box, int choice)
{
    choiceBoxes_[size_t(choice)] = box;
    connect(box, &QCheckBox::toggled, state_, [this, choice](bool chosen) { state_->setChosen(BackgroundChoice(choice), chosen); });
}

void DocumentStyleSelector::showState()
{
    for (int choice = 0; choice < backgroundChoiceCount; ++choice) {
        // setChecked() emits toggled() when the value changes, which would call setChosen() in the
        // middle of the state's own update. The blocker keeps the copy one-way. Each slot must
        // have been filled by addChoiceBox() before, since none is checked for null here.
        const QSignalBlocker quiet(choiceBoxes_[size_t(choice)]);
        choiceBoxes_[size_t(choice)]->setChecked(state_->isChosen(BackgroundChoice(choice)));
    }
    light_->setColor(state_->docBackgroundColorLight());
    dark_->setColor(state_->docBackgroundColorDark());
}

void DocumentStyleSelector::paneDidDisappear()
{
    // state_ is a QPointer, null once the state has been destroyed, which may happen before the
    // pane goes.
    if (state_)
        state_->save();
}

} // namespace qw

#include "moc_DocumentStyleSelector.cpp"
