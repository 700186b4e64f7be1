#include "commands/SaveCommands.h"

#include "app/AppDelegate.h"
#include "app/DocumentWindow.h"
#include "app/FileOperations.h"
#include "app/PackageErrors.h"
#include "app/QuirewrightApp.h"
#include "app/QuirewrightDocument.h"
#include "app/ResourceManager.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/FocusTracker.h"
#include "commands/PackagePlacement.h"
#include "commands/UserInteraction.h"
#include "platform/ErrorPresenter.h"

#include <QDebug>
#include <QFileInfo>
#include <QKeySequence>
#include <QPointer>

namespace qw {

namespace {

constexpr int kSaveErrorCode = 7;
constexpr int kDuplicateErrorCode = 69;
constexpr int kMoveErrorCode = 70;

// Duplicate and Move go on after a failed save: the copy and the move carry the working copy's state or
// the package as last saved. The failure is only logged; the document stays marked as edited.
void saveBeforeCopying(QuirewrightDocument &document)
{
    if (const Status saved = document.save(); !saved)
        qInfo().noquote() << QStringLiteral("Error when saving the document before copying or moving it. Reason: ")
                                 + saved.error().localizedDescription;
}

// A description as the start of a longer sentence: without its final full stop.
QString withoutFinalStop(QString description)
{
    while (description.endsWith(QLatin1Char('.')))
        description.chop(1);
    return description;
}

QString baseName(const QString &packagePath)
{
    return QFileInfo(packagePath).completeBaseName();
}

// A document whose folder is gone has nothing left to copy or move: the user learns that before choosing
// a place, and what can be done instead. True when refused.
bool refusedAsGone(const QString &packagePath, const QString &headline, ErrorPresenter &alerts)
{
    const std::optional<Error> gone = packageGoneError(packagePath);
    if (!gone)
        return false;
    Error advised = *gone;
    advised.localizedDescription += QStringLiteral(" Put the folder back at that place, or close the document, which "
                                                   "keeps it in its working copy until then.");
    alerts.presentError(advised, headline);
    return true;
}

// A document whose package's store another program replaced has no package of its own to copy or move until
// the user says where its changes go (File > Save and Close ask): a copy would mix its store with the other
// document's files, and a move would move the other document. True when refused.
bool refusedAsReplaced(const QuirewrightDocument &document, const QString &headline, ErrorPresenter &alerts)
{
    if (!document.packageStoreReplaced())
        return false;
    alerts.presentError(packageStoreReplacedError(document.packagePath()), headline);
    return true;
}

// Asked before the panel for a place opens and again once it closed: the folder may have been moved, or
// another store put in its place, while the panel was up. True when refused.
bool refusedAsGoneOrReplaced(const QuirewrightDocument &document, const QString &headline, ErrorPresenter &alerts)
{
    return refusedAsGone(document.packagePath(), headline, alerts) || refusedAsReplaced(document, headline, alerts);
}

} // namespace

SaveCommands::SaveCommands(CommandEnvironment environment, const CommandHandlers &handlers, QObject *parent)
    : QObject(parent)
    , environment_(environment)
    , handlers_(handlers)
{
}

SaveCommands::~SaveCommands() = default;

void SaveCommands::registerIn(CommandRegistry &registry)
{
    const auto withDocument = CommandRegistry::enabledWhen([this] { return hasDocument(); });
    const auto withWritableDocument = CommandRegistry::enabledWhen([this] { return hasWritableDocument(); });
    using Handler = std::function<void(QuirewrightDocument &, QWidget *)> CommandHandlers::*;
    const auto withHandler = [this](Handler handler) {
        return CommandRegistry::enabledWhen([this, handler] { return hasDocument() && bool(handlers_.*handler); });
    };
    registry.add(commandIds::closeDocument, QStringLiteral("Close"), QKeySequence(Qt::CTRL | Qt::Key_W), withDocument,
                 [this] { closeDocument(); });
    registry.add(commandIds::saveDocument, QStringLiteral("Save..."), QKeySequence(Qt::CTRL | Qt::Key_S), withWritableDocument,
                 [this] { saveDocument(); });
    registry.add(commandIds::duplicateDocument, QStringLiteral("Duplicate"), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S),
                 withDocument, [this] { duplicateDocument(); });
    registry.add(commandIds::moveDocument, QStringLiteral("Move To..."),
                 QKeySequence(Qt::ALT | Qt::SHIFT | Qt::CTRL | Qt::Key_S), withWritableDocument, [this] { moveDocument(); });
    registry.add(commandIds::exportAsPDF, QStringLiteral("As PDF..."), {}, withHandler(&CommandHandlers::exportDocumentAsPDF),
                 [this] { exportAsPDF(); });
    registry.add(commandIds::exportAsRichText, QStringLiteral("As Rich Text..."), {},
                 CommandRegistry::enabledWhen([this] { return hasDocument() && handlers_.exportDocumentAsRichText; }),
                 [this] { exportAsRichText(); });
    registry.add(commandIds::printPageToPDF, QStringLiteral("Print Page to PDF..."), QKeySequence(Qt::CTRL | Qt::Key_P),
                 withHandler(&CommandHandlers::printPageToPDF), [this] { printPageToPDF(); });
    registry.add(commandIds::printDocumentToPDF, QStringLiteral("Print Document to PDF..."),
                 QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_P), withHandler(&CommandHandlers::printDocumentToPDF),
                 [this] { printDocumentToPDF(); });
}

bool SaveCommands::hasDocument() const
{
    return environment_.tracker.frontmostDocument() != nullptr;
}

bool SaveCommands::hasWritableDocument() const
{
    const QuirewrightDocument *document = environment_.tracker.frontmostDocument();
    return document && !document->isReadOnly();
}

void SaveCommands::closeDocument()
{
    if (QuirewrightDocument *document = environment_.tracker.frontmostDocument())
        environment_.app.delegate().closeDocument(document);
}

void SaveCommands::saveDocument()
{
    QuirewrightDocument *document = environment_.tracker.frontmostDocument();
    if (!document)
        return;
    const Status saved = document->save();
    if (!saved && isPackageStoreReplacedError(saved.error())) {
        const QPointer<QuirewrightDocument> asked = document;
        environment_.app.delegate().settleReplacedStore(document, AppDelegate::ReplacedStoreMoment::Saving);
        if (DocumentWindow *window = asked ? environment_.app.windowForDocument(asked) : nullptr)
            window->showEditedState();
        return;
    }
    // The window shows the document as edited for as long as the package lacks a change.
    if (DocumentWindow *window = environment_.app.windowForDocument(document))
        window->showEditedState();
    if (!saved)
        environment_.alerts.presentError(
            customErrorWithDomain(quirewrightErrorDomain, kSaveErrorCode,
                                  QStringLiteral("Error when trying to save the document store. Reason: ")
                                      + saved.error().localizedDescription),
            QStringLiteral("The document could not be saved."));
}

void SaveCommands::duplicateDocument()
{
    QPointer<QuirewrightDocument> document = environment_.tracker.frontmostDocument();
    if (!document || !document->resourceManager())
        return;
    const QString package = document->packagePath();
    const QString failureHeadline = QStringLiteral("Error in duplicating the document ") + baseName(package);
    if (refusedAsGoneOrReplaced(*document, failureHeadline, environment_.alerts))
        return;
    saveBeforeCopying(*document);

    const std::optional<QString> chosen = environment_.interaction.choosePackagePath(
        {PackagePanelRequest::Mode::Save, QStringLiteral("Save duplicated document"), QStringLiteral("Duplicate Document"),
         QStringLiteral("File Name:"), baseName(package) + QStringLiteral(" copy"), panelDirectory(document)});
    // The document may have been closed while the panel was up.
    if (!chosen || !document || !document->resourceManager() || refusedAsGoneOrReplaced(*document, failureHeadline, environment_.alerts))
        return;

    const PackagePlacement placement(environment_, {kDuplicateErrorCode, QStringLiteral("The document could not be duplicated. Reason: "),
                                                    failureHeadline});
    const PackageDestination destination = placement.examine(*chosen, document);
    if (!placement.accept(destination) || !placement.clear(destination))
        return;

    if (const Status copied = document->resourceManager()->duplicatePackage(destination.path); !copied) {
        // Only what the copy made is removed: the place was free before it.
        if (const Status removed = files::removeEntry(destination.path); !removed && files::entryExists(destination.path))
            qInfo().noquote() << QStringLiteral("The incomplete copy could not be removed. Reason: ")
                                     + removed.error().localizedDescription;
        placement.report(withoutFinalStop(copied.error().localizedDescription)
                         + QStringLiteral(".\nClose the document and duplicate it in the file manager."));
        return;
    }
    environment_.app.delegate().openDocument(destination.path);
}

void SaveCommands::moveDocument()
{
    QPointer<QuirewrightDocument> document = environment_.tracker.frontmostDocument();
    if (!document || document->databaseURL().isEmpty() || document->isReadOnly())
        return;
    const QString package = document->packagePath();
    const QString failureHeadline = QStringLiteral("The document could not be moved.");
    if (refusedAsGoneOrReplaced(*document, failureHeadline, environment_.alerts))
        return;
    saveBeforeCopying(*document);

    const std::optional<QString> chosen = environment_.interaction.choosePackagePath(
        {PackagePanelRequest::Mode::Save, QStringLiteral("Move document to..."), QStringLiteral("New location"),
         QStringLiteral("File Name:"), QString(), panelDirectory(document)});
    if (!chosen || !document || refusedAsGoneOrReplaced(*document, failureHeadline, environment_.alerts))
        return;

    const PackagePlacement placement(environment_, {kMoveErrorCode, QStringLiteral("Error in renaming a document. Reason: "),
                                                    failureHeadline});
    const PackageDestination destination = placement.examine(*chosen, document);
    if (!placement.accept(destination))
        return;

    AppDelegate &delegate = environment_.app.delegate();
    // Closing writes the working copy back; a document that cannot be saved stays open and is not moved
    // (the delegate has said why).
    if (!delegate.closeDocument(document))
        return;
    if (!placement.clear(destination)) {
        delegate.openDocument(package);
        return;
    }
    if (const Status moved = files::moveEntry(package, destination.path); !moved) {
        placement.report(moved.error().localizedDescription);
        delegate.openDocument(package);
        return;
    }
    delegate.documentController().forgetRecentDocument(package);
    delegate.openDocument(destination.path);
}

void SaveCommands::exportAsRichText()
{
    runForFrontmost(handlers_.exportDocumentAsRichText);
}

void SaveCommands::exportAsPDF()
{
    runForFrontmost(handlers_.exportDocumentAsPDF);
}

void SaveCommands::printPageToPDF()
{
    runForFrontmost(handlers_.printPageToPDF);
}

void SaveCommands::printDocumentToPDF()
{
    runForFrontmost(handlers_.printDocumentToPDF);
}

void SaveCommands::runForFrontmost(const std::function<void(QuirewrightDocument &, QWidget *)> &handler)
{
    QuirewrightDocument *document = environment_.tracker.frontmostDocument();
    if (document && handler)
        handler(*document, environment_.app.windowForDocument(document));
}

} // namespace qw

#include "moc_SaveCommands.cpp"
