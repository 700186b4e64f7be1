/*
 * Builds errors from a message alone or by joining a message with the descriptions of the errors
 * behind it. Only the descriptions of those causes go into the text, so their codes do not survive
 * in the result.
 */
#include "platform/Error.h"

namespace qw {

namespace {

// The error texts separate their lines with a carriage return.
constexpr QChar reasonLineSeparator = u'\r';
constexpr size_t maximumListedReasons = 6;

QString reasonsText(const std::vector<Error> &errors)
{
    if (errors.size() == 1)
        return QStringLiteral("Reason: ") + errors.front().localizedDescription;

    QString text = QStringLiteral("Reasons:") + reasonLineSeparator;
    for (size_t index = 0; index < errors.size(); ++index) {
        // The second error becomes "2 : " and its description, on a line of its own.
        text += QString::number(index + 1) + QStringLiteral(" : ") + errors[index].localizedDescription
                + reasonLineSeparator;
        if (index + 1 == maximumListedReasons) {
            text += QStringLiteral("...");
            break;
        }
    }
    return text;
}

} // namespace

Error customErrorWithDomain(const QString &domain, int code, const QString &errorMessage)
{
    return Error{domain, code, errorMessage, {}};
}

Error customErrorWithDomain(const Error &cause, const QString &domain, int code, const QString &errorMessage)
{
    // With the message "Save failed" and the cause "Disk full" the text is "Save failed", a
    // carriage return and "Reason: Disk full"; when either is empty the other stands alone,
    // without the prefix.
    const QString &reason = cause.localizedDescription;
    QString text;
    if (errorMessage.isEmpty())
        text = reason;
    else if (reason.isEmpty())
        text = errorMessage;
    else
        text = errorMessage + reasonLineSeparator + QStringLiteral("Reason: ") + reason;
    return Error{domain, code, text, {}};
}

std::optional<Error> customErrorFromErrors(const std::vector<Error> &errors, int code,
                                           const QString &errorMessage)
{
    // front() below needs at least one error, and the first one's domain stands for the whole
    // list.
    if (errors.empty())
        return std::nullopt;
    const QString reasons = reasonsText(errors);
    const QString text = errorMessage.isEmpty() ? reasons : errorMessage + reasonLineSeparator + reasons;
    return Error{errors.front().domain, code, text, {}};
}

} // namespace qw
