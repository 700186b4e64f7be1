#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace qw {

class EntityDescription;
class ObjectModel;

// The permanent identity of a stored object: its entity, its row key and the token of the store
// opening it belongs to. The key is allocated when the object is inserted and never changes or is
// reused. The URI form is "x-quirewright://<store-token>/<Entity>/<key>"; the token is random for each
// opening of a store, so two open copies of one file never resolve each other's URIs.
class ObjectID
{
public:
    ObjectID() = default;
    ObjectID(const EntityDescription *entity, qint64 key, QString storeToken);

    bool isValid() const { return entity_ != nullptr; }
    const EntityDescription *entity() const { return entity_; }
    QString entityName() const;
    qint64 key() const { return key_; }
    const QString &storeToken() const { return storeToken_; }

    QUrl uriRepresentation() const;

    // Parses a URI strictly: the scheme, a known entity of `model`, a positive decimal key and nothing
    // else. It does not check the token or that the object exists (ObjectContext::objectIDForURI does).
    static std::optional<ObjectID> parse(const QUrl &uri, const ObjectModel &model);

    friend bool operator==(const ObjectID &, const ObjectID &) = default;

private:
    const EntityDescription *entity_ = nullptr;
    qint64 key_ = 0;
    QString storeToken_;
};

inline const QString kObjectURIScheme = QStringLiteral("x-quirewright");

} // namespace qw
