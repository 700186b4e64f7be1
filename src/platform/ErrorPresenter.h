#pragma once

#include "platform/Error.h"

#include <QString>

#include <optional>

namespace qw {

// Shows errors to the user. presentError may be called from any thread and only schedules: the alert
// (see alertPresentingError) appears later on the GUI thread, one alert after another.
class ErrorPresenter
{
public:
    virtual ~ErrorPresenter() = default;

    virtual void presentError(const Error &error, const std::optional<QString> &message = std::nullopt) = 0;
};

} // namespace qw
