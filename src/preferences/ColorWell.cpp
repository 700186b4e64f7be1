/*
 * Shows a colour as a small swatch icon and lets a click replace it through the colour dialog.
 * setColor() and the dialog both end in color_ and showSwatch(), but the signal comes from the
 * dialog route alone, so an owner can push its value back in without a loop.
 */
#include "preferences/ColorWell.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace qw {

ColorWell::ColorWell(const QString &label, QWidget *parent) : QToolButton(parent)
{
    setText(label);
    setAccessibleName(label);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Set before showSwatch(), which takes the size of its pixmap from here.
    setIconSize(QSize(28, 16));
    connect(this, &QToolButton::clicked, this, &ColorWell::chooseColor);
    showSwatch();
}

void ColorWell::setColor(const Color &color)
{
    color_ = color;
    showSwatch();
}

void ColorWell::chooseColor()
{
    const QColor chosen = QColorDialog::getColor(color_.toQColor(), this, text(), QColorDialog::ShowAlphaChannel);
    // A cancelled dialog returns an invalid colour; the old one then stays and nothing is emitted.
    if (!chosen.isValid())
        return;
    setColor(Color::fromQColor(chosen));
    emit colorChosen(color_);
}

void ColorWell::showSwatch()
{
    QPixmap swatch(iconSize());
    swatch.fill(Qt::white);
    QPainter painter(&swatch);
    // A checkerboard shows through a colour that is not opaque.
    painter.fillRect(QRect(0, 0, swatch.width() / 2, swatch.height() / 2), Qt::lightGray);
    // Starts at (14, 8) in the 28 by 16 icon; the full width and height reach past the pixmap and
    // are clipped.
    painter.fillRect(QRect(swatch.width() / 2, swatch.height() / 2, swatch.width(), swatch.height()), Qt::lightGray);
    painter.fillRect(swatch.rect(), color_.toQColor());
    painter.setPen(QColor::fromRgbF(0.6f, 0.6f, 0.6f));
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    painter.end();
    setIcon(QIcon(swatch));
}

} // namespace qw

#include "moc_ColorWell.cpp"
