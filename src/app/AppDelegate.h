#pragma once

#include "app/DocumentController.h"
#include "app/QuirewrightDocument.h"
#include "app/QuirewrightState.h"
#include "model/settings/ApplicationDefaults.h"
#include "platform/Result.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

namespace qw {

class ErrorPresenter;
class UserDefaults;

// What an AppDelegate is made with; tests give their own folders and alert recorder.
struct AppDelegateSettings
{
    // The preferences; UserDefaults::standard() when null.
    UserDefaults *userDefaults = nullptr;
    // Where working copies live; workingCopyBaseURL() when empty.
    QString workingCopyBaseFolder;
    // Shows the alerts; message boxes when null.
    ErrorPresenter *errorPresenter = nullptr;
    int autosaveIntervalMilliseconds = 5000;
};

// The application as a whole: its launch, its open documents and its end.
//
// - Launching removes the working copies that earlier runs left behind and registers the default values
//   of the twenty-four preference keys.
// - Documents are opened from a package folder "*.qwr" or its store file "contents.qwrsq", made new by
//   newDocument, saved, and closed; every failure the user should know of is shown as an alert.
// - When the application stops being active, the documents with changes are saved: at most once per
//   autosave interval, however often the activation changes.
// - Quitting closes every document first: each is saved, cleaned up and written back into its package
//   before the quit goes on. A document that cannot be saved stays open, and the quit stops there.
//
// There is one delegate per process, reachable through shared(). Everything runs on the GUI thread.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    using Settings = AppDelegateSettings;

    explicit AppDelegate(Settings settings = {}, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The delegate of the process: the first one made and still alive; null before.
    static AppDelegate *shared();

    // The application state, handed over once by the application (not owned).
    QuirewrightState *quirewrightState() const { return quirewrightState_; }
    void setQuirewrightState(QuirewrightState *state) { quirewrightState_ = state; }

    UserDefaults &userDefaults() const { return userDefaults_; }
    ApplicationDefaults &defaults() { return defaults_; }
    DocumentController &documentController() { return documentController_; }
    const QString &workingCopyBaseFolder() const { return workingCopyBaseFolder_; }
    // Where the alerts of the application go; the menu commands report through it too.
    ErrorPresenter &errorPresenter() const { return *errorPresenter_; }

    // Launching: removes leftover working copies, registers the defaults (also as the initial values)
    // and announces the finished launch once.
    void applicationDidFinishLaunching();
    bool applicationFinishedLaunching() const { return applicationFinishedLaunching_; }
    // Removes every working copy in the base folder that no open document (and no other running
    // instance) uses. A marked copy, which may hold changes its package never received, is kept; when
    // its package is not there, or no longer holds the store its changes were made to (another program put
    // another one there), an alert says where the copy is. Returns the folders removed.
    QStringList removeLeftoverWorkingCopies();

    // The open documents, frontmost first, and the lookups of one of them.
    QList<QuirewrightDocument *> documents() const { return documentController_.orderedDocuments(); }
    QuirewrightDocument *frontmostDocument() const { return documentController_.frontmostDocument(); }
    QuirewrightDocument *documentForURL(const QString &packagePath) const;
    QuirewrightDocument *documentForStoreURL(const QString &storePath) const;

    // Opens the package a file names (the package folder or its store file). A package already open is
    // brought to the front instead; one open in another running instance is refused with an alert that
    // says so. A working copy that an earlier run left behind for the package is used, and an alert
    // tells the user; one whose changes were made before the package was saved again is made a document
    // of its own instead, and an alert names it. A package that cannot be written opens read-only, with
    // an alert that says so. A failure is shown as an alert and gives null.
    QuirewrightDocument *openDocument(const QString &path);
    // Opens each file in turn, as openDocument.
    void openFiles(const QStringList &paths);
    // "New...": creates the package (".qwr" is appended when missing) and opens it; an existing entry
    // at that place is refused, never replaced. Gives null after an alert on failure.
    QuirewrightDocument *newDocument(const QString &packagePath);

    // Saves the document; a failure is shown and gives false.
    bool saveDocument(QuirewrightDocument *document);
    // Closes the document and forgets it. When it cannot be saved, an alert says so, the document stays
    // open and the result is false. A failed write-back is shown too, but the document is closed then.
    // A document whose folder is gone cannot be saved ever again: the user is asked once whether to close
    // it, keeping what it holds in its working copy for the next start (false when the user cancels). That
    // copy is written before the question: when it cannot be (its disk is full, say), an alert says why and
    // the document stays open. A document whose package's store another program replaced is never
    // written over without the user's word: closing it asks (settleReplacedStore).
    bool closeDocument(QuirewrightDocument *document);
    // Forgets a closed document.
    void removeClosedDocument(QuirewrightDocument *document);

    // When a save or close of the document was refused because another program put another store in its
    // package's place: whether the document was being saved or closed.
    enum class ReplacedStoreMoment { Saving, Closing };
    // Asks what becomes of the document whose package's store was replaced: "Keep as New Document" (the
    // default) closes it without writing anything into the package, makes what it holds a document of its
    // own beside it ("NAME (kept changes).qwr") and, when only saving, opens that one in its place; "Write
    // Over" saves it over the store in place and, when closing, closes it; Cancel leaves it open, with its
    // changes in the working copy. A way that fails is shown as an alert. True when the document's changes
    // are in a package now (and, when closing, the document is closed).
    bool settleReplacedStore(QuirewrightDocument *document, ReplacedStoreMoment moment);

    // The application stopped being active: schedules the autosave of the documents with changes, or
    // leaves the one already scheduled; it runs at once unless one ran less than an interval ago. A
    // document whose package's store another program replaced is not saved, and that is said once.
    void applicationWillResignActive();
    // Quitting: closes the application preferences (which saves them) and every open document, frontmost
    // first. True when all are closed and the application may end; false when one had to stay open.
    bool applicationShouldTerminate();

    // Follows the application's activation (autosave) and closes what is still open when it quits.
    void followApplication();
    // The end of the application with nobody there to answer a question (the session ends, the process is
    // told to stop): closes every document without asking. A document whose package's store another program
    // replaced leaves the package as it is and becomes a document of its own beside it ("NAME (kept
    // changes).qwr"), or stays in its working copy when that fails; one whose folder is gone stays in its
    // working copy, which the next start names.
    void closeDocumentsWithoutAsking();

signals:
    // Something the menus and windows show changed: a document opened or closed, launching finished.
    void changed();
    // A document was connected and added to the open documents; it needs a window.
    void documentOpened(QuirewrightDocument *document);
    // A document that is open already was asked for again; its window should come to the front.
    void documentActivated(QuirewrightDocument *document);

private:
    void runAutosave();
    // Says which kept working copies of a document just opened were not taken up: those whose changes a
    // later save of the document replaced, each made a document of its own first, and those kept for the
    // place the document's folder had before.
    void presentKeptWorkingCopiesNotTakenUp(const QuirewrightDocument &document);
    // Says which files that the items of a document just opened name could not be found, then, for as
    // long as it is open, those a save finds gone.
    void presentMissingResourceFiles(const QuirewrightDocument &document);
    void report(const Error &error, const QString &message) const;
    // Closing a document whose folder is gone: asks once, then keeps what it holds in its working copy.
    bool closeDocumentWithoutPackage(QuirewrightDocument *document, const Error &gone);
    // The changes of a document whose package's store was replaced become a document of their own; true
    // when they did. The new document opens when `openIt` says so.
    bool keepChangesAsOwnDocument(QuirewrightDocument *document, bool openIt);

    UserDefaults &userDefaults_;
    QString workingCopyBaseFolder_;
    std::unique_ptr<ErrorPresenter> ownedErrorPresenter_;
    ErrorPresenter *errorPresenter_;
    ApplicationDefaults defaults_;
    DocumentController documentController_;
    QPointer<QuirewrightState> quirewrightState_;
    bool applicationFinishedLaunching_ = false;
    int autosaveInterval_;
    bool autosavePending_ = false;
    // The documents whose package's store another program replaced that the automatic save has said so of.
    QList<QPointer<QuirewrightDocument>> toldOfReplacedStore_;
    QElapsedTimer lastAutosave_;
};

} // namespace qw
