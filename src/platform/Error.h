#pragma once

#include <QString>
#include <QVariantMap>

#include <vector>

namespace qw {

// A failure reported to a caller: a domain, a code, a full-sentence description and optional details.
struct Error
{
    QString domain;
    int code = 0;
    QString localizedDescription;
    QVariantMap userInfo;

    friend bool operator==(const Error &, const Error &) = default;
};

} // namespace qw
