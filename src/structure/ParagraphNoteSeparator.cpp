/*
 * Sets up the strip's look and passes the base class's drag signals on under its own names.
 */
#include "structure/ParagraphNoteSeparator.h"

#include "structure/ParagraphNoteRowLayout.h"

namespace qw {

ParagraphNoteSeparator::ParagraphNoteSeparator(ViewEnv env, QWidget *parent)
    : DividerStrip(std::move(env), minimumDragDistance, parent)
{
    setCursor(Qt::SizeHorCursor);
    setFixedWidth(int(ParagraphNoteRowLayout::separatorWidth));
    setToolTip(tr("Drag to share the width between the text and the side note"));
    connect(this, &DividerStrip::dragTranslated, this, &ParagraphNoteSeparator::dragChanged);
    // A press released without a drag emits nothing, so dragEnded() comes only after real
    // movement.
    connect(this, &DividerStrip::released, this, [this](bool dragged) {
        if (dragged)
            emit dragEnded();
    });
}

QColor ParagraphNoteSeparator::dividerColor() const
{
    // Taken from the palette's text colour at a quarter of full opacity, so the line stays faint
    // on light and dark backgrounds.
    QColor divider = palette().color(QPalette::WindowText);
    divider.setAlphaF(0.25);
    return divider;
}

} // namespace qw

#include "moc_ParagraphNoteSeparator.cpp"
