/*
 * Translates between the text of the position fields and the numbers in the item's view state.
 * text and setText go straight to state_ without a copy of their own, so a read after a write
 * shows what the state holds now. format and parse use the same range limit, which keeps an
 * accepted number showable. The state is neither owned nor checked for null, and must outlive this
 * object.
 */
#include "media/PositionSheetValues.h"

#include "media/ItemViewShell.h"
#include "window/ParagraphItemViewState.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace qw {

namespace {

// Shown values are whole numbers that fit a signed 64-bit integer.
constexpr double largestShownMagnitude = 9.0e18;

locale_t cLocale()
{
    // Created on first use and kept for the rest of the run, so parse does not build a locale for
    // each keystroke.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

bool isShowable(double value)
{
    // The limit lies just under 2^63, about 9.22e18, so llround in format cannot overflow.
    return std::isfinite(value) && std::fabs(value) < largestShownMagnitude;
}

} // namespace

QString PositionSheetValues::format(double value)
{
    if (!isShowable(value))
        return QStringLiteral("0");
    return QString::number(std::llround(value));
}

std::optional<double> PositionSheetValues::parse(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // strtod skips leading white space by itself, so it has to be refused beforehand.
    if (bytes.isEmpty() || std::isspace(static_cast<unsigned char>(bytes.front())))
        return std::nullopt;
    const char *start = bytes.constData();
    char *end = nullptr;
    // The program runs under the user's locale (Qt sets it), so the C locale is named explicitly.
    const double value = strtod_l(start, &end, cLocale());
    // The number must end where the bytes end: "12,5" stops at the comma and "12 " at the space.
    // "1e3" passes as 1000, while "inf" and "1e30" fail the range test.
    if (end == start || end != start + bytes.size() || !isShowable(value))
        return std::nullopt;
    return value;
}

ParagraphItem *PositionSheetValues::item() const
{
    return state_->paragraphItem();
}

QString PositionSheetValues::text(Field field) const
{
    const QPointF origin = state_->itemFrame().topLeft();
    const QSizeF size = state_->objectSize();
    switch (field) {
    case Field::x:
        return format(origin.x());
    case Field::y:
        return format(origin.y());
    case Field::width:
        return format(size.width());
    case Field::height:
        return format(size.height());
    }
    return {};
}

bool PositionSheetValues::setText(Field field, const QString &text)
{
    const std::optional<double> value = parse(text);
    if (!value)
        return false;
    QRectF frame = state_->itemFrame();
    QSizeF size = state_->objectSize();
    switch (field) {
    case Field::x:
        // moveLeft shifts the whole frame; setLeft would keep the right edge and change the width.
        frame.moveLeft(*value);
        state_->setItemFrame(frame);
        state_->setTextFlow(false);
        break;
    case Field::y:
        frame.moveTop(*value);
        state_->setItemFrame(frame);
        break;
    case Field::width:
        size.setWidth(*value);
        state_->setObjectSize(ItemViewShell::boundedSize(size));
        // Replaces the size just written, which still had the old height: with a ratio of 0.5, a
        // width of 200 gives a height of 100.
        if (ratio_)
            state_->setObjectSize(ItemViewShell::boundedSize(QSizeF(*value, *value * *ratio_)));
        break;
    case Field::height:
        size.setHeight(*value);
        state_->setObjectSize(ItemViewShell::boundedSize(size));
        // The test keeps the division from zero and tiny ratios, where only the height changes.
        // With a ratio of 0.5, a height of 100 gives a width of 200.
        if (ratio_ && *ratio_ > 0.001)
            state_->setObjectSize(ItemViewShell::boundedSize(QSizeF(*value / *ratio_, *value)));
        break;
    }
    return true;
}

} // namespace qw
