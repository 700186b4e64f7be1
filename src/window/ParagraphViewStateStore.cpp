#include "window/ParagraphViewStateStore.h"

#include "window/ViewStateJson.h"

#include <QJsonObject>

#include <cmath>

namespace qw {

namespace {
const QString relativeNoteWidthKey = QStringLiteral("relativeNoteWidth");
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
    // 0 is a hidden side column; a share of the whole width would leave the text none.
    if (!std::isfinite(share) || share < 0 || share >= 1)
        return std::nullopt;
    return ParagraphViewStateStore{share};
}

} // namespace qw
