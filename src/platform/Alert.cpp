/*
 * Composes alert contents as plain values and shows nothing itself. A single error becomes a
 * critical alert, while a list becomes an informational one whose heading and body both depend on
 * how many errors there are.
 */
#include "platform/Alert.h"

namespace qw {

namespace {

// The alert texts separate their lines with a line feed.
constexpr QChar lineSeparator = u'\n';
constexpr size_t maximumListedErrors = 4;

QString messageTextForErrors(size_t count, const QString &activity)
{
    if (count == 1)
        return activity.isEmpty() ? QStringLiteral("An error occurred.")
                                  : QStringLiteral("An error ocurred  ") + activity + u'.';
    return activity.isEmpty() ? QStringLiteral("Several error occurred.")
                              : QStringLiteral("Several errors ocurred ") + activity + u'.';
}

// Expects at least one error, which alertForErrors() ensures by returning early for an empty list.
QString informativeTextForErrors(const std::vector<Error> &errors)
{
    if (errors.size() == 1)
        return QStringLiteral("Error: ") + errors.front().localizedDescription;

    QString text = QStringLiteral("Errors:") + lineSeparator;
    for (size_t index = 0; index < errors.size() && index < maximumListedErrors; ++index) {
        text += u'\t' + QString::number(index + 1) + QStringLiteral(". ") + errors[index].localizedDescription
                + u' ' + lineSeparator;
    }
    // Five errors give four numbered lines and then the dots, while exactly four end without them.
    if (errors.size() > maximumListedErrors)
        text += QStringLiteral("...");
    return text;
}

} // namespace

Alert alertPresentingError(const Error &error, const std::optional<QString> &message)
{
    return Alert{Alert::Style::Critical, message.value_or(QStringLiteral("An Error Occurred.")),
                 error.localizedDescription};
}

std::optional<Alert> alertForErrors(const std::vector<Error> &errors, const std::optional<QString> &activityMessage)
{
    if (errors.empty())
        return std::nullopt;
    // An absent activity turns into the empty string here, which messageTextForErrors() words as
    // no activity.
    return Alert{Alert::Style::Informational, messageTextForErrors(errors.size(), activityMessage.value_or(QString())),
                 informativeTextForErrors(errors)};
}

} // namespace qw
