/*
 * Converts a note's width share to a compact JSON record and back. The range check runs when a
 * record is read, so a stored share outside the range is refused rather than clamped.
 */
#include "window/ParagraphViewStateStore.h"

#include "window/ViewStateJson.h"

#include <QJsonObject>

#include <cmath>

namespace qw {

namespace {
const QString relativeNoteWidthKey = QStringLiteral("relativeNoteWidth");
}

bool ParagraphViewStateStore::isNoteShare(double share)
{
    // A share of the whole width would leave the text none.
    return std::isfinite(share) && share >= 0 && share < 1;
}

QByteArray ParagraphViewStateStore::encode() const
{
    return viewstatejson::encodeRecord(QJsonObject{{relativeNoteWidthKey, relativeNoteWidth}});
}

std::optional<ParagraphViewStateStore> ParagraphViewStateStore::decode(const QByteArray &bytes)
{
    const std::optional<QJsonObject> record = viewstatejson::decodeRecord(bytes);
    if (!record)
        return std::nullopt;
    const QJsonValue width = record->value(relativeNoteWidthKey);
    if (!width.isDouble())
        return std::nullopt;
    const double share = width.toDouble();
    if (!isNoteShare(share))
        return std::nullopt;
    return ParagraphViewStateStore{share};
}

} // namespace qw
