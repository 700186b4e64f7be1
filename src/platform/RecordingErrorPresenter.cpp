/*
 * Appends each alert to a list under a mutex and answers questions at once from preset values, so
 * no question waits for a user. Errors are first turned into alerts and land in the same list.
 * Readers get copies, which later calls do not change.
 */
#include "platform/RecordingErrorPresenter.h"

namespace qw {

void RecordingErrorPresenter::presentError(const Error &error, const std::optional<QString> &message)
{
    // No lock is taken here: presentAlert locks mutex_ itself, and the mutex is not recursive.
    presentAlert(alertPresentingError(error, message));
}

void RecordingErrorPresenter::presentAlert(const Alert &alert)
{
    QMutexLocker lock(&mutex_);
    alerts_.push_back(alert);
}

bool RecordingErrorPresenter::confirmAlert(const Alert &alert, const QString &goOnLabel)
{
    (void)goOnLabel;
    QMutexLocker lock(&mutex_);
    alerts_.push_back(alert);
    return confirmationAnswer_;
}

void RecordingErrorPresenter::setConfirmationAnswer(bool goOn)
{
    QMutexLocker lock(&mutex_);
    confirmationAnswer_ = goOn;
}

std::optional<int> RecordingErrorPresenter::chooseInAlert(const Alert &alert, const QStringList &choices)
{
    QMutexLocker lock(&mutex_);
    alerts_.push_back(alert);
    lastChoices_ = choices;
    return choiceAnswer_;
}

void RecordingErrorPresenter::setChoiceAnswer(std::optional<int> choice)
{
    QMutexLocker lock(&mutex_);
    choiceAnswer_ = choice;
}

QStringList RecordingErrorPresenter::lastChoices() const
{
    QMutexLocker lock(&mutex_);
    return lastChoices_;
}

std::vector<Alert> RecordingErrorPresenter::alerts() const
{
    QMutexLocker lock(&mutex_);
    return alerts_;
}

void RecordingErrorPresenter::clear()
{
    QMutexLocker lock(&mutex_);
    // Forgets the alerts only; the preset answers and the last choices stay.
    alerts_.clear();
}

} // namespace qw
