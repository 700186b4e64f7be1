#pragma once

#include "platform/Alert.h"
#include "platform/ErrorPresenter.h"

#include <QMutex>

#include <vector>

namespace qw {

// Keeps the alerts it was asked to show instead of showing them; for tests and headless runs.
class RecordingErrorPresenter : public ErrorPresenter
{
public:
    void presentError(const Error &error, const std::optional<QString> &message = std::nullopt) override;
    void presentAlert(const Alert &alert) override;
    // Records the question's alert and answers as setConfirmationAnswer says (go on unless told otherwise).
    bool confirmAlert(const Alert &alert, const QString &goOnLabel) override;
    void setConfirmationAnswer(bool goOn);
    // Records the question's alert and answers as setChoiceAnswer says (the first choice unless told otherwise).
    std::optional<int> chooseInAlert(const Alert &alert, const QStringList &choices) override;
    void setChoiceAnswer(std::optional<int> choice);
    // The choices offered by the last question asked through chooseInAlert.
    QStringList lastChoices() const;

    std::vector<Alert> alerts() const;
    void clear();

private:
    mutable QMutex mutex_;
    std::vector<Alert> alerts_;
    bool confirmationAnswer_ = true;
    std::optional<int> choiceAnswer_ = 0;
    QStringList lastChoices_;
};

} // namespace qw
