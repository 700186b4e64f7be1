#pragma once

#include "platform/Alert.h"
#include "platform/Error.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qw {

// Shows errors to the user. presentError may be called from any thread and only schedules: the alert
// (see alertPresentingError) appears later on the GUI thread, one alert after another.
class ErrorPresenter
{
public:
    virtual ~ErrorPresenter() = default;

    virtual void presentError(const Error &error, const std::optional<QString> &message = std::nullopt) = 0;
    // Shows an alert composed by the caller, such as an informational one about something that went
    // well. A presenter that shows only errors shows its texts as an error's.
    virtual void presentAlert(const Alert &alert)
    {
        presentError(Error{QString(), 0, alert.informativeText, {}}, alert.messageText);
    }
    // Asks at once, on the GUI thread, whether to go on despite what the alert says: the alert with a
    // button titled `goOnLabel` and a Cancel button, which is the default. True when the user chose to go
    // on. A presenter that cannot ask shows the alert and goes on.
    virtual bool confirmAlert(const Alert &alert, const QString &goOnLabel)
    {
        (void)goOnLabel;
        presentAlert(alert);
        return true;
    }
    // Asks at once, on the GUI thread, which of several ways to go on: the alert with a button for each of
    // `choices` (the first is the default) and a Cancel button. The index of the choice taken; none for
    // Cancel. A presenter that cannot ask shows the alert and takes the first choice, so the first is the
    // one that loses nothing.
    virtual std::optional<int> chooseInAlert(const Alert &alert, const QStringList &choices)
    {
        (void)choices;
        presentAlert(alert);
        return 0;
    }
};

} // namespace qw
