/*
 * Converts an object identity to a URI and back: the store token travels as the host, the entity
 * name and key as the path, and parsing looks the name up again in the given model.
 */
#include "platform/store/ObjectID.h"

#include "platform/store/ObjectModel.h"

#include <QRegularExpression>

namespace qw {

ObjectID::ObjectID(const EntityDescription *entity, qint64 key, QString storeToken)
    : entity_(entity), key_(key), storeToken_(std::move(storeToken))
{
}

QString ObjectID::entityName() const
{
    return entity_ ? entity_->name() : QString();
}

QUrl ObjectID::uriRepresentation() const
{
    // An identity without an entity gives an empty URL, which parse refuses.
    if (!entity_)
        return {};
    QUrl uri;
    uri.setScheme(kObjectURIScheme);
    uri.setHost(storeToken_);
    uri.setPath(QLatin1Char('/') + entity_->name() + QLatin1Char('/') + QString::number(key_));
    return uri;
}

std::optional<ObjectID> ObjectID::parse(const QUrl &uri, const ObjectModel &model)
{
    if (!uri.isValid() || uri.scheme() != kObjectURIScheme || uri.host().isEmpty() || !uri.userInfo().isEmpty()
        || uri.port() != -1 || uri.hasQuery() || uri.hasFragment())
        return std::nullopt;
    static const QRegularExpression token(QStringLiteral("^[0-9a-z]{1,64}$"));
    if (!token.match(uri.host()).hasMatch())
        return std::nullopt;
    // "/Note/12" splits into "", "Note" and "12", hence three segments with an empty first; a
    // trailing slash would make a fourth.
    const QStringList segments = uri.path(QUrl::FullyDecoded).split(QLatin1Char('/'));
    if (segments.size() != 3 || !segments[0].isEmpty())
        return std::nullopt;
    const EntityDescription *entity = model.entity(segments[1]);
    static const QRegularExpression decimal(QStringLiteral("^[1-9][0-9]{0,18}$"));
    if (!entity || !decimal.match(segments[2]).hasMatch())
        return std::nullopt;
    bool ok = false;
    // Nineteen digits can still overflow: 9999999999999999999 passes the pattern, but exceeds
    // qint64 and clears ok.
    const qint64 key = segments[2].toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return ObjectID(entity, key, uri.host());
}

} // namespace qw
