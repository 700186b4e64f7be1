/*
 * Shows four line edits over a PositionSheetValues and writes each valid number through it as the
 * user types. An edit runs through apply, which puts the change into the current typing burst and
 * then has refreshFields update the other fields. The order x, y, width, height is repeated in the
 * rows table, in fields_, in refreshFields and in the index cast of field(), so a change to one
 * must be made in all of them. However the sheet is closed, hideEvent is where its end is
 * reported.
 */
#include "media/PositionSheet.h"

#include "media/ItemDrag.h"
#include "platform/store/TypingBurst.h"
#include "window/ParagraphItemViewState.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qw {

namespace {

QFont sheetFont(bool bold)
{
    QFont font;
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

} // namespace

PositionSheet::PositionSheet(ParagraphItemViewState *state, std::optional<double> heightToWidthRatio,
                             std::function<void()> sheetEnded, QWidget *parent)
    : QFrame(parent, Qt::Popup), values_(state, heightToWidthRatio), sheetEnded_(std::move(sheetEnded)),
      typing_(new TypingBurst(this, actionName))
{
    // Closing deletes the sheet, so it must be created with new, and a plain pointer to it dangles
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(220);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    auto *title = new QLabel(tr("Position"), this);
    title->setFont(sheetFont(true));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    auto *grid = new QGridLayout;
    const struct { PositionSheetValues::Field field; const char *label; const char *placeholder; } rows[] = {
        {PositionSheetValues::Field::x, "x: ", "x-value"},
        {PositionSheetValues::Field::y, "y: ", "y-value"},
        {PositionSheetValues::Field::width, "width: ", "width-value"},
        {PositionSheetValues::Field::height, "height: ", "height-value"},
    };
    for (int index = 0; index < 4; ++index) {
        auto *label = new QLabel(tr(rows[index].label), this);
        label->setFont(sheetFont(false));
        auto *edit = new QLineEdit(this);
        edit->setFont(sheetFont(false));
        edit->setPlaceholderText(tr(rows[index].placeholder));
        edit->setText(values_.text(rows[index].field));
        const PositionSheetValues::Field field = rows[index].field;
        // textEdited is sent for the user's typing but not for setText, so the rewriting in
        // refreshFields does not come back into apply.
        connect(edit, &QLineEdit::textEdited, this, [this, edit, field](const QString &text) { apply(edit, field, text); });
        // Return or loss of focus ends the undo step, so typing in the same field again later
        // starts a new one.
        connect(edit, &QLineEdit::editingFinished, typing_, &TypingBurst::end);
        fields_[index] = edit;
        // Two label and edit pairs per row: index 3 (height) lands in row 1, with its label in
        // column 2 and its edit in column 3.
        grid->addWidget(label, index / 2, (index % 2) * 2);
        grid->addWidget(edit, index / 2, (index % 2) * 2 + 1);
    }
    column->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    ok->setFont(sheetFont(false));
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    for (QLineEdit *edit : fields_)
        connect(edit, &QLineEdit::returnPressed, this, &QWidget::close);
    buttons->addWidget(ok);
    column->addLayout(buttons);
}

void PositionSheet::apply(QLineEdit *edit, PositionSheetValues::Field field, const QString &text)
{
    // A text that is no number changes nothing, so it opens no step either.
    if (!PositionSheetValues::parse(text))
        return;
    // The open step is ended before the new field is noted, so edits of two fields do not share
    // one undo step.
    if (edit != typedIn_) {
        typing_->end();
        typedIn_ = edit;
    }
    // The write must come before the refresh: a typed width may have changed the height as well,
    // and the other fields read the result back.
    ItemDrag::changePlacementInBurst(*typing_, values_.item(), [&] { values_.setText(field, text); });
    refreshFields(edit);
}

void PositionSheet::refreshFields(QLineEdit *typedIn)
{
    const PositionSheetValues::Field order[] = {PositionSheetValues::Field::x, PositionSheetValues::Field::y,
                                                PositionSheetValues::Field::width, PositionSheetValues::Field::height};
    for (int index = 0; index < 4; ++index) {
        // Rewriting the field in use would destroy half-typed input: "12." already counts as 12,
        // and the point would vanish before the next digit.
        if (fields_[index] != typedIn && !fields_[index]->hasFocus())
            fields_[index]->setText(values_.text(order[index]));
    }
}

void PositionSheet::popUpBelow(const QRect &anchor)
{
    // The size must be settled first, since the centring and clamping below use width() and
    // height().
    adjustSize();
    QPoint place(anchor.center().x() - width() / 2, anchor.bottom() + 4);
    if (const QScreen *screen = QGuiApplication::screenAt(anchor.center())) {
        const QRect available = screen->availableGeometry();
        // With an available area from 0 to 1919 and a width of 220, x is at most 1699, so an
        // anchor centred on 1900 gives 1790 and then 1699. The inner max keeps the upper limit
        // from dropping below the lower one, which std::clamp does not allow; a sheet wider than
        // the screen starts at the left edge.
        place.setX(std::clamp(place.x(), available.left(), std::max(available.left(), available.right() - width())));
        place.setY(std::clamp(place.y(), available.top(), std::max(available.top(), available.bottom() - height())));
    }
    move(place);
    show();
    fields_[0]->setFocus();
}

void PositionSheet::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // A widget can be hidden more than once; the flag is set before the callback runs, so a hide
    // caused by the callback does not run it again.
    if (!ended_) {
        ended_ = true;
        if (sheetEnded_)
            sheetEnded_();
    }
}

} // namespace qw

#include "moc_PositionSheet.cpp"
