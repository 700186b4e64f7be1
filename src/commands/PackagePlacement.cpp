/*
 * Takes a chosen place from examination to readiness for writing, with the questions and alerts on
 * the way. A command calls examine(), passes the result to accept(), and calls clear() only once
 * accept() gave true, since clear() moves a closed package to the Trash without asking. A false
 * from accept() can mean a reported refusal or a user who declined to replace.
 */
#include "commands/PackagePlacement.h"

#include "app/AppDelegate.h"
#include "app/FileOperations.h"
#include "app/QuirewrightApp.h"
#include "app/QuirewrightDocument.h"
#include "commands/UserInteraction.h"
#include "platform/ErrorPresenter.h"

#include <QDir>

namespace qw {

PackagePlacement::PackagePlacement(CommandEnvironment environment, Failure failure)
    : environment_(environment)
    , failure_(std::move(failure))
{
}

PackageDestination PackagePlacement::examine(const QString &chosenPath, const QuirewrightDocument *document) const
{
    AppDelegate &delegate = environment_.app.delegate();
    QStringList openPackages;
    for (const QuirewrightDocument *open : delegate.documents())
        openPackages.append(open->packagePath());
    // A null document passes an empty own path, so a new document is compared with the open
    // packages alone.
    return PackageDestination::examine(chosenPath, openPackages, document ? document->packagePath() : QString(),
                                       delegate.workingCopyBaseFolder());
}

bool PackagePlacement::accept(const PackageDestination &destination) const
{
    switch (destination.kind) {
    case PackageDestination::Kind::Free:
        return true;
    case PackageDestination::Kind::Refused:
        report(destination.refusal);
        return false;
    case PackageDestination::Kind::ClosedPackage:
        break;
    }
    const QString name = files::fileName(destination.path);
    return environment_.interaction.confirm(ConfirmationRequest{
        QStringLiteral("“%1” already exists. Do you want to replace it?").arg(name),
        QStringLiteral("The document there is moved to the Trash and replaced."),
        QStringLiteral("Replace")});
}

bool PackagePlacement::clear(const PackageDestination &destination) const
{
    // A free place has nothing to remove and counts as cleared.
    if (destination.kind != PackageDestination::Kind::ClosedPackage)
        return true;
    if (const Status trashed = moveReplacedPackageToTrash(destination.path); !trashed) {
        report(trashed.error().localizedDescription);
        return false;
    }
    return true;
}

// The alert's message is the command's own start followed by the reason, so the same refusal reads
// differently for each command that words its Failure differently.
void PackagePlacement::report(const QString &reason) const
{
    environment_.alerts.presentError(
        customErrorWithDomain(quirewrightErrorDomain, failure_.code, failure_.messageStart + reason), failure_.headline);
}

QString panelDirectory(const QuirewrightDocument *document)
{
    const QString package = document ? document->packagePath() : QString();
    return package.isEmpty() ? QDir::homePath() : files::parentFolder(package);
}

} // namespace qw
