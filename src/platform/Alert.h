#pragma once

#include "platform/Error.h"

#include <QString>

#include <optional>
#include <vector>

namespace qw {

// What an alert shows, composed headlessly; src/app turns it into a message box.
struct Alert
{
    enum class Style { Informational, Critical };

    Style style = Style::Informational;
    QString messageText;
    QString informativeText;

    friend bool operator==(const Alert &, const Alert &) = default;
};

// The critical alert that presents `error`: the message (or "An Error Occurred." when none is given;
// an empty message stays empty) over the error's description.
Alert alertPresentingError(const Error &error, const std::optional<QString> &message = std::nullopt);

// The informational alert that lists several errors of an activity, or nothing for no errors. An
// empty activity message counts as none. The texts are kept word for word as users have seen them.
std::optional<Alert> alertForErrors(const std::vector<Error> &errors,
                                    const std::optional<QString> &activityMessage = std::nullopt);

} // namespace qw
