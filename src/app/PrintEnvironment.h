#pragma once

#include "app/DatePublisher.h"

#include <QByteArray>
#include <QHash>
#include <QUuid>

#include <memory>
#include <optional>

namespace qw {

// Tells a view whether it is drawn for printing or PDF output, and with what. The default value is
// what every view outside the print pipeline sees: not printing, scale 1.
struct PrintEnvironment
{
    bool printing = false;
    double contentScaleFactor = 1.0;
    // Shared by whoever set the value and the views that listen to it.
    std::shared_ptr<DatePublisher> designPublisher;
    // The stored view states of the document window's views, by the identifier of their object.
    std::optional<QHash<QUuid, QByteArray>> windowViewsStates;
};

} // namespace qw
