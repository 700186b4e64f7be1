#pragma once

#include "app/PrintEnvironment.h"
#include "window/LayoutValues.h"

#include <functional>

namespace qw {

// Tells the print path how tall a printed page turned out, so that it sizes the page's hosting view to
// it. Every printed page view reports its measured rectangle after layout; the last report counts, its
// bottom edge is the height. A height of exactly 0 (not laid out yet) is not reported. Each report also
// sends the current date on the print environment's design publisher.
class PageSizeReporter
{
public:
    // The print run's receiver of page heights (its current print view); empty when none is running.
    using HeightReceiver = std::function<void(double height, const DisplayableID &displayedObject)>;

    // With `report` false the reporter measures but tells nobody (a printed outline inside another page).
    PageSizeReporter(PrintEnvironment printEnvironment, bool report, HeightReceiver receiver);

    void reportPageSizes(const QList<layoutvalues::PageSizeData> &sizes) const;

private:
    PrintEnvironment printEnvironment_;
    bool report_;
    HeightReceiver receiver_;
};

} // namespace qw
