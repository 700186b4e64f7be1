#include "model/DocumentProperties.h"

#include <algorithm>
#include <cmath>

namespace qw {

namespace {
const QString fontScaleFactorKey = QStringLiteral("fontScaleFactor");
} // namespace

double DocumentProperties::fontScaleFactor() const
{
    const QVariant stored = value(fontScaleFactorKey);
    bool isNumber = false;
    const double factor = stored.toDouble(&isNumber);
    // A stored factor from a damaged or foreign file may be anything; only a positive number is a scale.
    if (!isNumber || !std::isfinite(factor) || factor <= 0.0)
        return defaultFontScaleFactor;
    return std::clamp(factor, minimumFontScaleFactor, maximumFontScaleFactor);
}

void DocumentProperties::setFontScaleFactor(double factor)
{
    const double clamped = std::isnan(factor) ? defaultFontScaleFactor
                                              : std::clamp(factor, minimumFontScaleFactor, maximumFontScaleFactor);
    setValue(fontScaleFactorKey, clamped);
}

} // namespace qw
