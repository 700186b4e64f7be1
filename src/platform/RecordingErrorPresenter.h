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

    std::vector<Alert> alerts() const;
    void clear();

private:
    mutable QMutex mutex_;
    std::vector<Alert> alerts_;
};

} // namespace qw
