/*
 * Holds a row's font and tick and lets only real changes through: a setter stores the value, emits
 * changed(), then calls the owner's callback.
 */
#include "preferences/FontSelectorElement.h"

namespace qw {

FontSelectorElement::FontSelectorElement(QString label, Font font, std::function<void(const Font &)> fontChanged,
                                         Font defaultFont, QObject *parent)
    : QObject(parent)
    , label_(std::move(label))
    , defaultFont_(std::move(defaultFont))
    , font_(std::move(font))
    , fontChanged_(std::move(fontChanged))
{
}

void FontSelectorElement::setFont(const Font &font)
{
    if (font == font_)
        return;
    // Stored before anyone is told, so a listener that sets the same font again stops at the
    // comparison above.
    font_ = font;
    emit changed();
    if (fontChanged_)
        fontChanged_(font_);
}

void FontSelectorElement::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    emit changed();
    if (selectedChanged_)
        selectedChanged_(selected_);
}

} // namespace qw

#include "moc_FontSelectorElement.cpp"
