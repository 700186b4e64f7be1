#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>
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

// The domain of every error the program reports itself.
inline const QString quirewrightErrorDomain = QStringLiteral("Quirewright_Error");

// An error whose description is `errorMessage`, unchanged (also when empty).
Error customErrorWithDomain(const QString &domain, int code, const QString &errorMessage);

// Puts `errorMessage` in front of the reason `cause` gives: the message, a carriage return,
// "Reason: " and the cause's description. An empty message gives the cause's description alone, a
// cause without a description the message alone. Domain and code are the given ones.
Error customErrorWithDomain(const Error &cause, const QString &domain, int code, const QString &errorMessage);

// Folds several errors into one with the first error's domain and the given code: the message, a
// carriage return, then "Reason: <description>" for one error, or "Reasons:" and one numbered line per
// error for several, at most six, followed by "..." once six are listed. Nothing for no errors.
std::optional<Error> customErrorFromErrors(const std::vector<Error> &errors, int code,
                                           const QString &errorMessage);

} // namespace qw
