#pragma once

#include <QString>

#include <optional>

namespace qw {

class ParagraphItem;
class ParagraphItemViewState;

// The values of the position sheet, without widgets: its four fields read and write the item view
// state's origin and shown size at once. Typing x switches the item to block text flow; with a
// height-to-width ratio a typed width sets the height too, and a typed height the width (only for
// ratios above 0.001).
//
// Numbers are shown rounded to whole numbers (halves away from zero). A typed text counts only when it is
// one whole C-locale number with nothing before or after it ("12,5" is refused under every locale), finite
// and within the range a shown value can have; anything else changes nothing.
class PositionSheetValues
{
public:
    enum class Field { x, y, width, height };

    PositionSheetValues(ParagraphItemViewState *state, std::optional<double> heightToWidthRatio)
        : state_(state), ratio_(heightToWidthRatio)
    {
    }

    // The item the fields write; null when the state has none.
    ParagraphItem *item() const;
    QString text(Field field) const;
    // True when the text was a number and was applied.
    bool setText(Field field, const QString &text);

    static QString format(double value);
    static std::optional<double> parse(const QString &text);

private:
    ParagraphItemViewState *state_;
    std::optional<double> ratio_;
};

} // namespace qw
