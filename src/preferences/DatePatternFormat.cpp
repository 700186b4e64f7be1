#include "preferences/DatePatternFormat.h"

#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace qw {

QString formatWithDatePattern(const QString &pattern, const QDateTime &moment)
{
    if (pattern.isEmpty() || !moment.isValid())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString icuPattern(reinterpret_cast<const UChar *>(pattern.utf16()), int32_t(pattern.size()));
    icu::SimpleDateFormat format(icuPattern, icu::Locale::getDefault(), status);
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString text;
    format.format(UDate(moment.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace qw
