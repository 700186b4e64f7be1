/*
 * Creates, opens and lists document packages. New and Open both ask for a path and end in
 * openPackage(), which MenuCommands also uses for files given at launch, so the checks and the
 * alert are the same on each way. A new package is made only after PackagePlacement has examined,
 * accepted and cleared its place. The list of recent documents comes from the document controller,
 * and its changes are passed on as recentDocumentsChanged.
 */
#include "commands/NewItemCommands.h"

#include "app/AppDelegate.h"
#include "app/DocumentPackage.h"
#include "app/FileOperations.h"
#include "app/FirstSection.h"
#include "app/PackageErrors.h"
#include "app/PersistentDocument.h"
#include "app/QuirewrightApp.h"
#include "app/QuirewrightDocument.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/FocusTracker.h"
#include "commands/PackagePlacement.h"
#include "commands/UserInteraction.h"
#include "platform/ErrorPresenter.h"

#include <QKeySequence>

namespace qw {

namespace {

constexpr int kNewDocumentErrorCode = 65;
constexpr int kUnreadableDocumentErrorCode = 66;

// Handed to the placement up front, so that report() needs only the reason.
PackagePlacement::Failure newDocumentFailure()
{
    return {kNewDocumentErrorCode, QStringLiteral("Error in generating a new document. Reason: "),
            QStringLiteral("The document could not be created.")};
}

} // namespace

NewItemCommands::NewItemCommands(CommandEnvironment environment, QObject *parent)
    : QObject(parent)
    , environment_(environment)
{
    AppDelegate &delegate = environment_.app.delegate();
    // Signals connected straight to a signal. The delegate's own change counts too, because
    // recentDocuments() depends on whether it has finished launching.
    connect(&delegate, &AppDelegate::changed, this, &NewItemCommands::recentDocumentsChanged);
    connect(&delegate.documentController(), &DocumentController::recentDocumentsChanged, this,
            &NewItemCommands::recentDocumentsChanged);
}

NewItemCommands::~NewItemCommands() = default;

void NewItemCommands::registerIn(CommandRegistry &registry)
{
    registry.add(commandIds::newDocument, QStringLiteral("New..."), QKeySequence(Qt::CTRL | Qt::Key_N),
                 CommandRegistry::alwaysEnabled(), [this] { newDocument(); });
    registry.add(commandIds::openDocument, QStringLiteral("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O),
                 CommandRegistry::alwaysEnabled(), [this] { openDocumentWithPanel(); });
    registry.add(commandIds::clearRecentDocuments, QStringLiteral("Clear Menu"), {}, CommandRegistry::alwaysEnabled(),
                 [this] { clearRecentDocuments(); });
}

void NewItemCommands::newDocument()
{
    const std::optional<QString> chosen = environment_.interaction.choosePackagePath(
        {PackagePanelRequest::Mode::Save, QStringLiteral("Create a new document"), QStringLiteral("New QuirewrightDocument"),
         QStringLiteral("File Name:"), QString(), panelDirectory(environment_.tracker.frontmostDocument())});
    // No value means the panel was cancelled, which ends the command without an alert.
    if (!chosen)
        return;

    const PackagePlacement placement(environment_, newDocumentFailure());
    const PackageDestination destination = placement.examine(*chosen, nullptr);
    // The order matters: clear() is reached only once accept() has agreed. A no from either ends
    // the command before anything is created.
    if (!placement.accept(destination) || !placement.clear(destination))
        return;
    if (const Status created = createDocumentPackage(destination.path); !created) {
        placement.report(created.error().localizedDescription);
        return;
    }
    // The examined path is used from here on, not the chosen one, so the package opened is the one
    // just created.
    openPackage(destination.path);
}

void NewItemCommands::openDocumentWithPanel()
{
    const std::optional<QString> chosen = environment_.interaction.choosePackagePath(
        {PackagePanelRequest::Mode::Open, QStringLiteral("Open a document"), QString(), QStringLiteral("File Name:"),
         QString(), panelDirectory(environment_.tracker.frontmostDocument())});
    if (chosen)
        openPackage(*chosen);
}

// True when the document is open at the end, whether it was opened now or before. The path is led
// to its package, checked for a store file, then resolved. A link to /docs/Story.qwr opens as
// /docs/Story.qwr, but a link Novel.qwr to a folder /docs/store1 opens under the link's name,
// since store1 lacks the package ending.
bool NewItemCommands::openPackage(const QString &path)
{
    AppDelegate &delegate = environment_.app.delegate();
    const Result<QString> package = QuirewrightDocument::packagePathForFile(path);
    // The first test guards the second, which reads *package. The alert names the package when one
    // was found, else the path as it was given.
    if (!package || files::entryKind(*package + QLatin1Char('/') + kStoreFileName) != files::EntryKind::File) {
        environment_.alerts.presentError(
            customErrorWithDomain(quirewrightErrorDomain, kUnreadableDocumentErrorCode,
                                  QStringLiteral("Error in opening a document. The document contents could not be read.")),
            documentNotOpenedMessage(package ? *package : path));
        return false;
    }

    // A package is opened once, however it is named (a symbolic link, say): two working copies of one
    // package would overwrite each other's changes when they are written back.
    const QString place = resolvedPath(*package);
    // Both sides are resolved before they are compared. On a match the delegate gets the path the
    // document is already open under, and the bookmark below is not written again.
    for (QuirewrightDocument *open : delegate.documents()) {
        if (resolvedPath(open->packagePath()) == place)
            return delegate.openDocument(open->packagePath()) != nullptr;
    }

    // Opened under its real name when that is a package name too, so later lookups agree.
    QuirewrightDocument *document = delegate.openDocument(place.endsWith(QStringLiteral(".qwr")) ? place : *package);
    if (!document)
        return false;
    // The package keeps where it was last opened from; the store takes it with its next save.
    if (PersistentDocument *store = document->persistentDocument())
        writeContainerBookmark(*store);
    return true;
}

void NewItemCommands::clearRecentDocuments()
{
    environment_.app.delegate().documentController().clearRecentDocuments();
}

QStringList NewItemCommands::recentDocuments() const
{
    AppDelegate &delegate = environment_.app.delegate();
    // The list is empty until launching has finished, so a caller that asked earlier has to ask
    // again after recentDocumentsChanged.
    if (!delegate.applicationFinishedLaunching())
        return {};
    return DocumentController::repairedRecentDocumentPaths(delegate.documentController().recentDocumentPaths());
}

} // namespace qw

#include "moc_NewItemCommands.cpp"
