#pragma once

#include "commands/CommandEnvironment.h"
#include "commands/PackageDestination.h"

#include <QString>

namespace qw {

class QuirewrightDocument;

// The steps that "New...", "Duplicate" and "Move To..." share once the user has chosen a place.
class PackagePlacement
{
public:
    // `failure` words the alerts: its code and the start of its message (ending in "Reason: ").
    struct Failure
    {
        int code = 0;
        QString messageStart;
        // The alert's headline.
        QString headline;
    };

    PackagePlacement(CommandEnvironment environment, Failure failure);

    // Looks at the chosen place for `document` (null for a new document).
    PackageDestination examine(const QString &chosenPath, const QuirewrightDocument *document) const;
    // True when the command may go on to `destination`: a free place, or a closed package the user agreed
    // to replace. A refused place is reported.
    bool accept(const PackageDestination &destination) const;
    // Makes room at an accepted place: a package that is replaced goes to the Trash. False after an alert.
    bool clear(const PackageDestination &destination) const;

    // Reports a failure with the given reason.
    void report(const QString &reason) const;

private:
    CommandEnvironment environment_;
    Failure failure_;
};

// The folder a panel for `document` starts in: the folder that holds its package, else the home folder.
QString panelDirectory(const QuirewrightDocument *document);

} // namespace qw
