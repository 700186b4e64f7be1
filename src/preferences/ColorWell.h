#pragma once

#include "platform/text/Color.h"

#include <QToolButton>

namespace qw {

// A labelled swatch that opens the colour dialog (with opacity) and reports the colour chosen there.
class ColorWell : public QToolButton
{
    Q_OBJECT

public:
    explicit ColorWell(const QString &label, QWidget *parent = nullptr);

    const Color &color() const { return color_; }
    // Shows `color` without reporting it.
    void setColor(const Color &color);

signals:
    void colorChosen(const qw::Color &color);

private:
    void chooseColor();
    void showSwatch();

    Color color_;
};

} // namespace qw
