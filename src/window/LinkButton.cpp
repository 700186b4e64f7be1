/*
 * Copies the palette's link colour into its button text role, at construction and again after each
 * palette change.
 */
#include "window/LinkButton.h"

#include <QEvent>

namespace qw {

LinkButton::LinkButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    takeLinkColorFromPalette();
}

void LinkButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        takeLinkColorFromPalette();
}

void LinkButton::takeLinkColorFromPalette()
{
    QPalette linkPalette = palette();
    const QColor link = linkPalette.color(QPalette::Link);
    // The setPalette() below raises another palette change, which returns here through
    // changeEvent(); finding the two colours equal ends that round.
    if (linkPalette.color(QPalette::ButtonText) == link)
        return;
    linkPalette.setColor(QPalette::ButtonText, link);
    setPalette(linkPalette);
}

} // namespace qw

#include "moc_LinkButton.cpp"
