/*
 * Opens, creates, saves and closes documents, and turns failures and open questions on the way
 * into alerts. The helpers at the top build the texts; the methods act on a QuirewrightDocument,
 * pick the text from the outcome and show it through errorPresenter_. An opened document is handed
 * to documentController_ and stays there until removeClosedDocument takes it out. Closing branches
 * off when the package folder is gone or its store was replaced, and both branches may ask the
 * user. Automatic saving and the close at the end of the application start from signals, which
 * arrive once followApplication has connected them.
 */
#include "app/AppDelegate.h"

#include "app/DocumentPackage.h"
#include "app/FileOperations.h"
#include "app/MessageBoxErrorPresenter.h"
#include "app/PackageErrors.h"
#include "app/PersistentDocument.h"
#include "app/ProgressObject.h"
#include "app/QuirewrightDocument.h"
#include "app/QuirewrightState.h"
#include "app/ResourceManager.h"
#include "app/WorkingCopyMarker.h"
#include "platform/ErrorPresenter.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>

#include <algorithm>

namespace qw {

namespace {

// Set by the first delegate constructed while it is null and cleared by that same delegate's
// destructor. It owns nothing, so shared() returns null before and after that delegate's life.
AppDelegate *sharedDelegate = nullptr;

// "New..." at a place that is taken; the codes up to 70 belong to the package and the document.
constexpr int kNewDocumentExistsCode = 71;

// Joins strings without looking at the disk. It serves packages and working copies alike, as
// lastWrittenTime passes either folder, so it relies on both keeping the store under the same file
// name.
QString storePathOf(const QString &packagePath)
{
    return packagePath + QLatin1Char('/') + kStoreFileName;
}

// Reads the failure the document recorded about its connection, so it has to be asked while the
// failed document still exists. Without a recorded failure the answer is false.
bool failedAsOpenElsewhere(const QuirewrightDocument &document)
{
    const auto &failure = document.connectionFailure();
    return failure && failure->kind == QuirewrightDocumentInitializationError::ErrorKind::packageInUse;
}

Error openElsewhereError()
{
    return customErrorWithDomain(quirewrightErrorDomain, kPackageInUseCode,
                                 QStringLiteral("A document can be edited in one window at a time. Switch to the window that "
                                                "shows it, or close it there and open it here again."));
}

// A recovery that worked: the working copy held changes its package lacks, made to the package as it still
// is. It was left behind by a run that ended without closing the document, or kept on purpose by a closing
// while the document's folder was gone.
Alert recoveredWorkingCopyAlert(const QString &packagePath, const QString &workingCopy, bool keptOnClosing)
{
    // Both variants end with the same sentence on how the changes get saved; keptOnClosing alone
    // decides whether the text speaks of a folder that was gone or of a document not closed
    // properly.
    const QString name = files::fileName(packagePath);
    const QString howTakenUp = QStringLiteral("they are saved into it like any other change: by File > Save, on closing, and by "
                                              "the automatic save when Quirewright stops being the active program, which may "
                                              "come before this alert is answered.");
    // The arguments go into one arg() call, which fills all the places in a single pass. Chained
    // calls would search the inserted path again, and a folder named "Plan %2" would then swallow
    // the next argument.
    if (keptOnClosing)
        return Alert{Alert::Style::Informational, QStringLiteral("The changes kept when \"%1\" was closed are back.").arg(name),
                     QStringLiteral("The document's folder was gone when it was last closed, so the changes since its last "
                                    "save were kept in its working copy \"%1\". The folder is back: the document shows them "
                                    "now as unsaved changes, and %2")
                         .arg(workingCopy, howTakenUp)};
    return Alert{Alert::Style::Informational,
                 QStringLiteral("\"%1\" was not closed properly, and its last changes were recovered.").arg(name),
                 QStringLiteral("Its working copy \"%1\" was left behind when the document was last open, holding changes "
                                "that never reached the document, which has not been saved since. The document shows them "
                                "now as unsaved changes, and %2")
                     .arg(workingCopy, howTakenUp)};
}

// Takes the modification time of the store file inside the folder, not that of the folder itself.
// If the store is not there, the time is invalid and the text comes out empty.
QString lastWrittenTime(const QString &folder)
{
    const QDateTime time = QFileInfo(storePathOf(folder)).lastModified();
    return QLocale().toString(time, QLocale::ShortFormat);
}

// A kept working copy whose changes were made before the document was saved (under this name or
// another): the document opens as saved, and the copy was made a document of its own, or stays where it
// is when that failed. Both times are given, so the user can tell which is newer.
Alert setAsideWorkingCopyAlert(const QString &packagePath, const QString &workingCopy, const QString &copyWritten,
                               const Result<QString> &ownDocument)
{
    // copyWritten comes in as finished text because the working copy may already have been
    // converted when this runs; the package's own time is still read here.
    const QString name = files::fileName(packagePath);
    const QString which =
        QStringLiteral("The working copy \"%1\" kept changes made to \"%2\" as it was before it was saved again, so they "
                       "were not written into it. The document opens as it was saved last, on %3; the changes in the "
                       "working copy were last written on %4.")
            .arg(workingCopy, name, lastWrittenTime(packagePath), copyWritten);
    // On failure the reason from the conversion is set between the shared explanation and the
    // promise to try again, so it has to read as a complete sentence.
    if (!ownDocument)
        return Alert{Alert::Style::Critical,
                     QStringLiteral("Changes of \"%1\" are kept in a working copy that could not be made a document.").arg(name),
                     which + QLatin1Char(' ') + ownDocument.error().localizedDescription
                         + QStringLiteral(" The working copy stays where it is, and the next opening of the document tries again.")};
    return Alert{Alert::Style::Informational,
                 QStringLiteral("Changes of \"%1\" kept in a working copy are now the document \"%2\".")
                     .arg(name, files::fileName(*ownDocument)),
                 which + QStringLiteral(" They are now the document \"%1\" beside it: open it to take over what you need.")
                             .arg(*ownDocument)};
}

// Working copies with newer changes of the document, kept for the place its folder had before.
Alert formerPlaceWorkingCopyAlert(const QString &packagePath, const QString &workingCopy)
{
    // The former place is read from the marker in the working copy. If the marker cannot be read,
    // the alert is still shown, with an empty path in the sentence.
    const Result<QString> formerPlace = readWorkingCopyMarker(workingCopy);
    return Alert{Alert::Style::Informational,
                 QStringLiteral("Newer changes of \"%1\" are kept for the place its folder had before.").arg(files::fileName(packagePath)),
                 QStringLiteral("The working copy \"%1\" holds changes made after the document was last saved, while its folder "
                                "was \"%2\". The document opens as it was saved last, without them. To take them up, close it "
                                "without changing anything (closed unchanged, it is left as it is), put its folder back at "
                                "that place and open it there. Once the document is changed and saved here, they are "
                                "offered as a document of their own when the folder is opened at that place.")
                     .arg(workingCopy, formerPlace ? *formerPlace : QString())};
}

// Files that the document's items name and that are neither in its folder nor among the files it put
// aside: the items show an empty frame from the next opening on, until the files are back.
Alert missingResourceFilesAlert(const QString &packagePath, const QStringList &names)
{
    // Each name is quoted on its own before joining: a.png and b.mov become "a.png", "b.mov" in
    // the title, and a list of exactly one name picks the singular wording.
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
    const QString documentName = files::fileName(packagePath);
    const QString listed = quoted.join(QStringLiteral(", "));
    return Alert{Alert::Style::Critical,
                 names.size() == 1 ? QStringLiteral("A file of \"%1\" is missing: %2.").arg(documentName, listed)
                                   : QStringLiteral("Files of \"%1\" are missing: %2.").arg(documentName, listed),
                 QStringLiteral("Figures, movies or PDFs of the document name these files, but they are neither in its "
                                "folder \"%1/Resources\" nor among the files it put aside, so those items have nothing "
                                "to show when the document is opened. Another program may have moved or deleted them. "
                                "Put each file back into that folder under its name (from the Trash or a backup, say): "
                                "the items keep their names and show the files again. Nothing else of the document was "
                                "changed.")
                     .arg(packagePath)};
}

// Describes a document that did open: openDocument reports it and then goes on, unlike its other
// errors, which end the opening.
Error readOnlyError(const QString &packagePath)
{
    return customErrorWithDomain(quirewrightErrorDomain, kPackageReadOnlyCode,
                                 QStringLiteral("The document is opened read-only because its package \"%1\" cannot be "
                                                "written. Nothing can be changed or saved in it; choose File > Duplicate "
                                                "to make a copy that can be edited.")
                                     .arg(packagePath));
}

// Why a working copy that the clean-up kept needs the user: its package is not where its marker says.
Error keptWorkingCopyError(const KeptWorkingCopy &kept)
{
    // An empty packagePath means that the working copy does not say which document it belongs to,
    // so the text can offer no place to restore and names just the copy itself.
    const QString description = kept.packagePath.isEmpty()
        ? QStringLiteral("The working copy \"%1\" holds changes of a document that it does not name. It stays where it "
                         "is; remove it once it is no longer needed.")
              .arg(kept.workingCopyPath)
        : QStringLiteral("The working copy \"%1\" holds changes that never reached the document \"%2\", which is no "
                         "longer there. Put the document back at that place and open it to take the changes up; the "
                         "working copy stays until then.")
              .arg(kept.workingCopyPath, kept.packagePath);
    return customErrorWithDomain(quirewrightErrorDomain, kWorkingCopyKeptCode, description);
}

// A kept working copy whose changes were made to a store that is no longer in its package: another
// program put another store there, or the document was saved again since. Opening the package makes them a
// document of their own and leaves it as it is; the user learns that at the start, as the package may now be
// another document, one they would not open to find them.
Error keptWorkingCopyOfReplacedStoreError(const KeptWorkingCopy &kept)
{
    const QString name = files::fileName(kept.packagePath);
    // completeBaseName cuts at the last dot alone: "Report.v2.qwr" gives "Report.v2", so the text
    // announces "Report.v2 (kept changes).qwr". This name is composed here for the text, so it
    // must stay in step with the one the conversion really uses.
    return customErrorWithDomain(
        quirewrightErrorDomain, kWorkingCopyKeptCode,
        QStringLiteral("The working copy \"%1\" holds changes of \"%2\" made to a store that is no longer there: another "
                       "program put another store in its place, or the document was saved again since. Opening \"%3\" makes "
                       "them a document of their own beside it, \"%4 (kept changes).qwr\", and leaves it as it is; the "
                       "working copy stays until then.")
            .arg(kept.workingCopyPath, kept.packagePath, name, QFileInfo(kept.packagePath).completeBaseName()));
}

// The question before a document whose folder is gone is closed: what closing keeps and what is lost.
Alert packageGoneAlert(const QuirewrightDocument &document, const Error &gone)
{
    // The text states as a fact that the changes are in the working copy.
    // closeDocumentWithoutPackage therefore writes them there before it shows this question.
    return Alert{Alert::Style::Critical,
                 QStringLiteral("\"%1\" cannot be saved, because its folder is gone. Close it anyway?")
                     .arg(files::fileName(document.packagePath())),
                 gone.localizedDescription
                     + QStringLiteral(" Closing keeps the document, with the changes since the last save, in its working "
                                      "copy \"%1\"; put the document's folder back at that place and open it to take "
                                      "them up. The pictures, movies, PDFs and other files that were in the folder are "
                                      "lost unless the folder comes back.")
                           .arg(document.activeContainerURL())};
}

// These labels serve both as buttons and inside the text of replacedStoreQuestion, so the question
// names the buttons exactly as they appear. settleReplacedStore goes by their position in its
// list, not by their text.
const QString kKeepAsNewDocument = QStringLiteral("Keep as New Document");
const QString kWriteOver = QStringLiteral("Write Over");

// The question when another program put another store in the place of the one a document saved last:
// where the document's changes go, and what becomes of what is there now.
Alert replacedStoreQuestion(const QuirewrightDocument &document, AppDelegate::ReplacedStoreMoment moment)
{
    // The effect of cancelling depends on the moment: while closing, the window stays open; while
    // saving, nothing is written to the package. The other two answers read the same in both
    // cases.
    const QString name = files::fileName(document.packagePath());
    const QString cancelled = moment == AppDelegate::ReplacedStoreMoment::Closing
        ? QStringLiteral("Cancel keeps the window open.")
        : QStringLiteral("Cancel saves nothing; the changes stay in the working copy.");
    return Alert{Alert::Style::Critical,
                 QStringLiteral("\"%1\" was replaced by another program since this window last saved it.").arg(name),
                 QStringLiteral("The store in the folder \"%1\" is not the one this window saved last: another document's "
                                "folder may have been moved to its place, or a sync client or a backup put another version "
                                "there. %2 makes the window's document, with all its changes, a document of its own beside "
                                "it, \"%3 (kept changes).qwr\", and leaves \"%4\" as it is. %5 replaces what is there "
                                "now with the window's document. %6")
                     .arg(document.packagePath(), kKeepAsNewDocument, QFileInfo(document.packagePath()).completeBaseName(),
                          name, kWriteOver, cancelled)};
}

// Why a document whose folder is gone stays open: its changes cannot reach its working copy either.
Error changesNotKeptError(const Error &gone, const Error &notKept)
{
    // Joins two reasons, why the package cannot be written and why the working copy could not be
    // either, under the code for the gone package.
    return customErrorWithDomain(quirewrightErrorDomain, kPackageGoneCode,
                                 gone.localizedDescription + QLatin1Char(' ') + notKept.localizedDescription
                                     + QStringLiteral(" Closing now would lose the changes since the last save. Make room "
                                                      "on that disk, or put the document's folder back, and close it again."));
}

} // namespace

// Each setting that is left out gets a standard replacement. A presenter passed in is borrowed and
// must outlive the delegate; otherwise the delegate owns a message box presenter. Members are
// initialised in the order of their declaration, so ownedErrorPresenter_ has to be declared before
// errorPresenter_, which takes its pointer.
AppDelegate::AppDelegate(Settings settings, QObject *parent)
    : QObject(parent)
    , userDefaults_(settings.userDefaults ? *settings.userDefaults : UserDefaults::standard())
    , workingCopyBaseFolder_(settings.workingCopyBaseFolder.isEmpty() ? workingCopyBaseURL() : settings.workingCopyBaseFolder)
    , ownedErrorPresenter_(settings.errorPresenter ? nullptr : std::make_unique<MessageBoxErrorPresenter>())
    , errorPresenter_(settings.errorPresenter ? settings.errorPresenter : ownedErrorPresenter_.get())
    , defaults_(userDefaults_)
    , documentController_(userDefaults_)
    , autosaveInterval_(settings.autosaveIntervalMilliseconds)
{
    // A second delegate made while the first lives does not take its place, so shared() does not
    // change under its callers.
    if (!sharedDelegate)
        sharedDelegate = this;
}

AppDelegate::~AppDelegate()
{
    // The comparison keeps the end of a second delegate from clearing the pointer to the first
    // one.
    if (sharedDelegate == this)
        sharedDelegate = nullptr;
}

AppDelegate *AppDelegate::shared()
{
    return sharedDelegate;
}

// Clears leftover working copies, installs the default settings and repairs the recent documents,
// in that order. A second call repeats these steps, but changed() is emitted for the first one
// alone.
void AppDelegate::applicationDidFinishLaunching()
{
    removeLeftoverWorkingCopies();
    const QVariantMap registered = ApplicationDefaults::registrationValues();
    userDefaults_.registerDefaults(registered);
    userDefaults_.setInitialValues(registered);
    documentController_.repairRecentDocuments();
    if (!applicationFinishedLaunching_) {
        applicationFinishedLaunching_ = true;
        emit changed();
    }
}

// Working copies of documents open in this delegate are passed along as in use, so that a later
// call does not treat them as leftovers. The result lists what was removed; copies that were kept
// and need the user are reported here instead.
QStringList AppDelegate::removeLeftoverWorkingCopies()
{
    // The qw:: prefix is needed: without it the name would find this member function, which takes
    // no arguments, instead of the free function.
    const LeftoverWorkingCopies leftovers =
        qw::removeLeftoverWorkingCopies(workingCopyBaseFolder_, documentController_.workingCopiesInUse());
    // A kept copy whose package is there is taken up when that package is opened; the others only the
    // user can help.
    for (const KeptWorkingCopy &kept : leftovers.kept) {
        // Three cases: a package that is unnamed or no longer a folder is reported; one whose
        // store the changes no longer fit is reported with another text; one where they still fit
        // passes silently, as opening it recovers them.
        if (kept.packagePath.isEmpty() || files::entryKind(kept.packagePath) != files::EntryKind::Folder)
            report(keptWorkingCopyError(kept), QStringLiteral("A working copy with changes was kept."));
        else if (!keptChangesApplyToPackage(kept.workingCopyPath, storePathOf(kept.packagePath)))
            report(keptWorkingCopyOfReplacedStoreError(kept), QStringLiteral("A working copy with changes was kept."));
    }
    return leftovers.removed;
}

QuirewrightDocument *AppDelegate::documentForURL(const QString &packagePath) const
{
    return documentController_.documentForPackagePath(packagePath);
}

QuirewrightDocument *AppDelegate::documentForStoreURL(const QString &storePath) const
{
    return documentController_.documentForStorePath(storePath);
}

// Gives back the open document for the path, or null after a report. A package that is already
// open is brought forward instead of being opened twice. A read-only package still counts as
// opened, with an alert to say so.
QuirewrightDocument *AppDelegate::openDocument(const QString &path)
{
    const Result<QString> packagePath = QuirewrightDocument::packagePathForFile(path);
    if (!packagePath) {
        report(packagePath.error(), documentNotOpenedMessage(path));
        return nullptr;
    }
    // The search uses the package path worked out above, not the path as given, so that it
    // compares the same form of path that documents are opened under.
    if (QuirewrightDocument *open = documentForURL(*packagePath)) {
        documentController_.setFrontmostDocument(open);
        documentController_.noteRecentDocument(*packagePath);
        emit documentActivated(open);
        return open;
    }

    // The unique_ptr holds the document until it has connected; the failure return below destroys
    // it, after its recorded failure has been read and reported.
    auto document = std::make_unique<QuirewrightDocument>(workingCopyBaseFolder_, &defaults_);
    const Status connected = document->setDatabaseURL(storePathOf(*packagePath));
    // Runs before the outcome is examined, so the recent documents are repaired after a failed
    // opening as well.
    documentController_.repairRecentDocuments();
    if (!connected) {
        qInfo().noquote() << QStringLiteral("Error opening a document. ") + connected.error().localizedDescription;
        // This failure gets a text of its own, because the remedy is to go to the other window,
        // not to do anything to the document.
        if (failedAsOpenElsewhere(*document))
            report(openElsewhereError(),
                   QStringLiteral("\"%1\" is already open in another Quirewright window.").arg(files::fileName(*packagePath)));
        else
            report(connected.error(), documentNotOpenedMessage(*packagePath));
        return nullptr;
    }
    if (document->hasRecoveredChanges())
        errorPresenter_->presentAlert(recoveredWorkingCopyAlert(*packagePath, document->activeContainerURL(),
                                                                document->recoveredChangesWereKeptOnClosing()));
    presentKeptWorkingCopiesNotTakenUp(*document);
    presentMissingResourceFiles(*document);
    if (document->isReadOnly())
        report(readOnlyError(*packagePath), QStringLiteral("\"%1\" is opened read-only.").arg(files::fileName(*packagePath)));
    // From here on the unique_ptr no longer owns the document. It is added to the controller
    // before the signals go out, so that a receiver can already find it through documentForURL.
    QuirewrightDocument *opened = document.release();
    documentController_.addDocument(opened);
    emit documentOpened(opened);
    emit changed();
    return opened;
}

// Handles two kinds of kept changes. Copies set aside are converted into documents right here,
// with the outcome in the alert; copies belonging to a former place are left untouched and merely
// mentioned. Without a resource manager there is nothing to tell.
void AppDelegate::presentKeptWorkingCopiesNotTakenUp(const QuirewrightDocument &document)
{
    const ResourceManager *manager = document.resourceManager();
    if (!manager)
        return;
    for (const QString &copy : manager->workingCopiesSetAside()) {
        // Read in a statement of its own before the conversion. As arguments of one call the two
        // could run in either order, and the time might then be taken from a copy that has already
        // been converted.
        const QString copyWritten = lastWrittenTime(copy);
        errorPresenter_->presentAlert(setAsideWorkingCopyAlert(document.packagePath(), copy, copyWritten,
                                                               writeKeptWorkingCopyAsDocument(copy, document.packagePath())));
    }
    for (const QString &copy : manager->workingCopiesOfFormerPlaces())
        errorPresenter_->presentAlert(formerPlaceWorkingCopyAlert(document.packagePath(), copy));
}

// Tells of files missing now and subscribes to those found missing later. It is meant to run once
// for a document: a second call would connect again and show each later alert twice.
void AppDelegate::presentMissingResourceFiles(const QuirewrightDocument &document)
{
    PersistentDocument *persistent = document.persistentDocument();
    if (!persistent)
        return;
    // The list is checked first because an empty one would still produce an alert, with the plural
    // title and no names in it.
    if (!persistent->missingResourceFiles().isEmpty())
        errorPresenter_->presentAlert(missingResourceFilesAlert(persistent->packagePath(), persistent->missingResourceFiles()));
    // A file that goes while the document is open is told of at the save that finds it gone.
    connect(persistent, &PersistentDocument::resourceFilesFoundMissing, this, [this, persistent](const QStringList &names) {
        // The captured pointer is also the sender, so the connection ends with it. The delegate is
        // the context object, which ends the connection as well if the delegate goes first.
        errorPresenter_->presentAlert(missingResourceFilesAlert(persistent->packagePath(), names));
    });
}

// Each path is opened and reported by itself, so one that fails does not keep the following ones
// from opening.
void AppDelegate::openFiles(const QStringList &paths)
{
    for (const QString &path : paths)
        openDocument(path);
}

// The extension is settled first, so the check, the creation and the opening all use the same
// path. Anything already there, whether file or folder, refuses the new document.
QuirewrightDocument *AppDelegate::newDocument(const QString &packagePathGiven)
{
    const QString packagePath = withPackageExtension(packagePathGiven);
    const QString failed = QStringLiteral("The document could not be created.");
    if (files::entryExists(packagePath)) {
        report(customErrorWithDomain(quirewrightErrorDomain, kNewDocumentExistsCode,
                                     QStringLiteral("There is already an item at %1, and it is not replaced.").arg(packagePath)),
               failed);
        return nullptr;
    }
    if (Status created = createDocumentPackage(packagePath); !created) {
        report(created.error(), failed);
        return nullptr;
    }
    // The new package goes the same way as an existing one. Null can therefore also mean that it
    // was created but did not open, which openDocument has then reported.
    return openDocument(packagePath);
}

// Reports whatever failure the save returns and asks nothing; the choice about a replaced store
// belongs to settleReplacedStore. A null document gives false without a message.
bool AppDelegate::saveDocument(QuirewrightDocument *document)
{
    if (!document)
        return false;
    const Status saved = document->save();
    if (!saved)
        report(saved.error(), QStringLiteral("The document could not be saved."));
    return saved.ok();
}

// True means that nothing is left open, which includes a null document. False means that the
// window must stay or that the changes did not reach the place the user chose; the user has then
// been told or has cancelled.
bool AppDelegate::closeDocument(QuirewrightDocument *document)
{
    if (!document)
        return true;
    const Status closed = document->close();
    // isClosed and the status answer different questions. Still open means the save failed, and
    // closed.error() is read on the assumption that close() returned one. Closed with an error
    // means the document was saved and just the working copy was not written back.
    if (!document->isClosed()) {
        qInfo().noquote() << QStringLiteral("Error when trying to save the document before closing. Reason: ")
                                 + closed.error().localizedDescription;
        // The missing folder is checked before the replaced store, so a document whose folder is
        // gone gets the question about closing without it, whatever error the close returned.
        if (const std::optional<Error> gone = packageGoneError(document->packagePath()))
            return closeDocumentWithoutPackage(document, *gone);
        if (isPackageStoreReplacedError(closed.error()))
            return settleReplacedStore(document, ReplacedStoreMoment::Closing);
        report(closed.error(), QStringLiteral("The document could not be saved, so it stays open."));
        return false;
    }
    if (!closed)
        report(closed.error(), QStringLiteral("The document was saved, but its working copy could not be written back."));
    removeClosedDocument(document);
    return true;
}

bool AppDelegate::closeDocumentWithoutPackage(QuirewrightDocument *document, const Error &gone)
{
    // The question promises that closing keeps the changes in the working copy, so they are written there
    // before it is asked; a document whose changes cannot be kept stays open, with nothing lost yet.
    const auto keptIn = [&](const Status &kept) {
        // Used for both writes below: it turns a failed one into a report that gives both reasons,
        // and returns whether the document may go on towards closing.
        if (!kept)
            report(changesNotKeptError(gone, kept.error()),
                   QStringLiteral("\"%1\" stays open, because its changes could not be kept.").arg(files::fileName(document->packagePath())));
        return kept.ok();
    };
    if (!keptIn(document->keepInWorkingCopy()))
        return false;
    // Declining leaves the document open and takes nothing back; the working copy written above
    // simply stays up to date.
    if (!errorPresenter_->confirmAlert(packageGoneAlert(*document, gone), QStringLiteral("Close")))
        return false;
    // The answer alone does not close the document. This call can still fail, and then the
    // document stays open and remains in the controller.
    if (!keptIn(document->closeKeepingWorkingCopy()))
        return false;
    removeClosedDocument(document);
    return true;
}

// True means the chosen step was carried out: saved when the moment is Saving, closed when it is
// Closing. Cancelling gives false without a message, and a null or closed document gives false
// without a question.
bool AppDelegate::settleReplacedStore(QuirewrightDocument *document, ReplacedStoreMoment moment)
{
    if (!document || document->isClosed())
        return false;
    // The answer is a position in this list: 0 keeps the changes as a new document, 1 writes over,
    // and no value means cancelled. Reordering the labels without the test below would swap the
    // two actions.
    const std::optional<int> choice =
        errorPresenter_->chooseInAlert(replacedStoreQuestion(*document, moment), {kKeepAsNewDocument, kWriteOver});
    if (!choice)
        return false;
    if (*choice == 0)
        return keepChangesAsOwnDocument(document, moment == ReplacedStoreMoment::Saving);
    // Permission to write over goes with this one save. A later save without it can meet a
    // replaced store again and fail as before.
    if (const Status written = document->save(PersistentDocument::ReplacedStore::WriteOver); !written) {
        report(written.error(), QStringLiteral("The document could not be saved."));
        return false;
    }
    // Closing starts over from the top now that the package holds the window's store. If the store
    // is replaced once more in between, closeDocument comes back here and asks again.
    return moment == ReplacedStoreMoment::Closing ? closeDocument(document) : true;
}

// Ends in one of three ways: the document stays open because nothing could be kept; it closes but
// its changes remain in the working copy; or it closes and they become a document of their own.
bool AppDelegate::keepChangesAsOwnDocument(QuirewrightDocument *document, bool openIt)
{
    // Name and working copy path are copied before the close, because the messages below need them
    // after removeClosedDocument, when the document must no longer be used.
    const QString name = files::fileName(document->packagePath());
    const QString workingCopy = document->activeContainerURL();
    const Result<QString> kept = document->closeKeepingChangesAsOwnDocument();
    if (!document->isClosed()) {
        report(kept.error(), QStringLiteral("\"%1\" stays open, because its changes could not be kept.").arg(name));
        return false;
    }
    removeClosedDocument(document);
    if (!kept) {
        // The reason is copied so that the place of the changes and the way to retry can be added.
        // The result is false although the document is closed, so applicationShouldTerminate also
        // answers false and the user can read this first.
        Error stays = kept.error();
        stays.localizedDescription += QStringLiteral(" The changes are kept in the working copy \"%1\"; opening \"%2\" again "
                                                     "tries once more to make them a document of their own, and leaves it as it is.")
                                          .arg(workingCopy, name);
        report(stays, QStringLiteral("The changes of \"%1\" could not be made a document of their own.").arg(name));
        return false;
    }
    // While saving, the user wants to go on working, so the new document is opened in place of the
    // closed one. If that fails, openDocument reports it and the result stays true, as the changes
    // are kept.
    if (openIt)
        openDocument(*kept);
    return true;
}

// Call this once the document is closed, and do not use the pointer afterwards.
void AppDelegate::removeClosedDocument(QuirewrightDocument *document)
{
    documentController_.removeDocument(document);
    emit changed();
}

// Plans an automatic save at each switch away from the program, but keeps at most one waiting and
// holds the set interval between runs.
void AppDelegate::applicationWillResignActive()
{
    if (autosavePending_)
        return;
    autosavePending_ = true;
    const qint64 sinceLast = lastAutosave_.isValid() ? lastAutosave_.elapsed() : autosaveInterval_;
    // With an interval of 60000 ms and the last run 20000 ms ago the wait is 40000; after 90000 ms
    // the difference is -30000 and becomes 0. Before the first run sinceLast equals the interval,
    // which also gives 0. The interval must not be negative, as clamp needs its lower bound to be
    // no greater than the upper.
    const int wait = int(std::clamp<qint64>(autosaveInterval_ - sinceLast, 0, autosaveInterval_));
    postToMainAfter(wait, this, [this] { runAutosave(); });
}

void AppDelegate::runAutosave()
{
    // Cleared before any document is saved, so that a switch to another program during the run can
    // plan the next one. The clock starts here too, so the interval counts from the start of a
    // run.
    autosavePending_ = false;
    lastAutosave_.start();
    for (QuirewrightDocument *document : documents()) {
        if (document->isClosed() || !document->isDocumentEdited())
            continue;
        const Status saved = document->save();
        if (saved) {
            // A save that works forgets the document, so a store replaced again later is reported
            // anew.
            toldOfReplacedStore_.removeAll(document);
            continue;
        }
        qInfo().noquote() << QStringLiteral("Error when trying to autosave document changes. Reason: ") + saved.error().localizedDescription;
        // Said once: the automatic save comes at every switch to another program, and what becomes of the
        // changes waits for File > Save or closing, which ask.
        if (isPackageStoreReplacedError(saved.error())) {
            // Just the report is skipped; the save is tried again at each run and its failure
            // still goes to the log.
            if (toldOfReplacedStore_.contains(document))
                continue;
            toldOfReplacedStore_.append(document);
        }
        report(saved.error(), QStringLiteral("The document changes could not be saved automatically."));
    }
    // Drops entries that have become null, so the list does not collect documents that no longer
    // exist.
    toldOfReplacedStore_.removeAll(nullptr);
}

// Tries to close every document and returns true if all of them closed. False asks the caller not
// to quit; documents closed up to then stay closed.
bool AppDelegate::applicationShouldTerminate()
{
    // The application preferences shown at the end are kept as if their window had been closed.
    if (quirewrightState_)
        quirewrightState_->closePreferenceWindow();
    bool allClosed = true;
    // closeDocument stands to the left of && so that it runs even after an earlier failure: if the
    // first document is cancelled, the second is still closed. It also removes documents from the
    // controller during the loop, so documents() must give a list that this does not change.
    for (QuirewrightDocument *document : documents())
        allClosed = closeDocument(document) && allClosed;
    return allClosed;
}

// Needs an existing QGuiApplication and should be called once, as a second call would connect both
// handlers again.
void AppDelegate::followApplication()
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Other states, such as hidden or suspended, plan no automatic save.
        if (state == Qt::ApplicationInactive)
            applicationWillResignActive();
    });
    // A quit that did not come through applicationShouldTerminate (the session ends, say) still writes
    // every document back; nobody is left to read an alert then.
    connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [this] {
        // After an ordinary quit applicationShouldTerminate has already made this call, so
        // closePreferenceWindow has to bear being called twice.
        if (quirewrightState_)
            quirewrightState_->closePreferenceWindow();
        closeDocumentsWithoutAsking();
    });
}

// Follows the same cases as closeDocument, but writes to the log where that shows alerts, and
// picks the choice that leaves the package alone. Documents are not taken out of the controller
// here.
void AppDelegate::closeDocumentsWithoutAsking()
{
    for (QuirewrightDocument *document : documents()) {
        const Status closed = document->close();
        if (!closed)
            qInfo().noquote() << QStringLiteral("Error when closing a document at the end of the application. Reason: ")
                                     + closed.error().localizedDescription;
        // A document can be closed and still have returned an error about its working copy; the
        // log line above is then enough.
        if (document->isClosed())
            continue;
        // The package is left as it is; failing that, the changes stay in the working copy, which the next
        // opening of the package makes a document of its own.
        if (isPackageStoreReplacedError(closed.error())) {
            if (const Result<QString> kept = document->closeKeepingChangesAsOwnDocument(); !kept)
                qInfo().noquote() << QStringLiteral("The changes of a document whose store another program replaced could not "
                                                    "be made a document of their own at the end of the application. Reason: ")
                                         + kept.error().localizedDescription;
            continue;
        }
        // With the folder still there, the failure was of another kind, and nothing more than the
        // log line above is done about it.
        if (!packageGoneError(document->packagePath()))
            continue;
        if (const Status kept = document->closeKeepingWorkingCopy(); !kept)
            qInfo().noquote() << QStringLiteral("The changes of a document whose folder is gone could not be kept at the end "
                                                "of the application. Reason: ")
                                     + kept.error().localizedDescription;
    }
}

// Errors go to the user through here, with the message as what happened and the error as the
// reason. Alerts and questions call errorPresenter_ directly.
void AppDelegate::report(const Error &error, const QString &message) const
{
    errorPresenter_->presentError(error, message);
}

} // namespace qw

#include "moc_AppDelegate.cpp"
