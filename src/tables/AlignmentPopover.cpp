/*
 * A popup frame whose radio buttons and current_ change together in choose(), which a user's click
 * and a direct call both go through and which emits chosen each time, even for the value already
 * current.
 */
#include "tables/AlignmentPopover.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qw {

namespace {

QString alignmentTitle(TextAlignmentID alignment)
{
    switch (alignment) {
    case TextAlignmentID::leading: return QStringLiteral("Leading");
    case TextAlignmentID::trailing: return QStringLiteral("Trailing");
    case TextAlignmentID::center: break;
    }
    return QStringLiteral("Center");
}

} // namespace

AlignmentPopover::AlignmentPopover(TextAlignmentID current, QWidget *parent)
    : QFrame(parent, Qt::Popup), buttons_(new QButtonGroup(this)), current_(current)
{
    // Closing the popup deletes it, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setFixedSize(fixedSize);
    auto *outer = new QVBoxLayout(this);
    auto *box = new QGroupBox(this);
    outer->addWidget(box);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(10, 10, 10, 10);
    column->addWidget(new QLabel(QStringLiteral("Text Alignment:"), box));
    for (TextAlignmentID alignment : allTextAlignmentIDs()) {
        auto *button = new QRadioButton(alignmentTitle(alignment), box);
        // Set before the button joins the group and before the connection below, so showing the
        // current value reports no choice.
        button->setChecked(alignment == current);
        buttons_->addButton(button, int(alignment));
        column->addWidget(button);
    }
    // idClicked comes from user clicks and not from setChecked(), so choose() can check a button
    // without calling itself again.
    connect(buttons_, &QButtonGroup::idClicked, this, [this](int id) {
        choose(textAlignmentIDFromRawValue(id).value_or(TextAlignmentID::center));
    });
}

void AlignmentPopover::choose(TextAlignmentID alignment)
{
    if (QAbstractButton *button = buttons_->button(int(alignment)))
        button->setChecked(true);
    current_ = alignment;
    emit chosen(alignment);
}

void AlignmentPopover::popUpBelow(const QRect &globalAnchor)
{
    // QRect::bottom() is the last row inside the rectangle: an anchor with top 100 and height 20
    // has bottom 119, and the popup starts at 120.
    move(globalAnchor.left(), globalAnchor.bottom() + 1);
    show();
}

} // namespace qw

#include "moc_AlignmentPopover.cpp"
