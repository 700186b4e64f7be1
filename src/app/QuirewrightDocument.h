#pragma once

#include "app/PersistentDocument.h"
#include "app/UndoObserver.h"
#include "model/OwningDocument.h"
#include "model/PageControllerDocument.h"
#include "platform/Result.h"
#include "platform/UndoManager.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <functional>

namespace qw {

class ApplicationDefaults;
class DocumentDefaults;
class PageController;
class Paragraph;
class ResourceManager;
class Section;

// Why a document could not be connected to its package: where it happened (a sentence ending in ".")
// and the reason. The document turns it into the error it reports (code 68).
struct QuirewrightDocumentInitializationError
{
    // packageInUse: another running instance has the package open.
    enum class ErrorKind { containerStructurInvalid, persistentDocumentInvalid, internalError, packageInUse };

    QString messageText;
    QString infoText;
    ErrorKind kind = ErrorKind::internalError;

    // Code 68: the message, "Reason: " and the reason, with nothing in between; a reason that begins
    // with "Reason: " itself follows the message directly.
    Error toError() const;

    friend bool operator==(const QuirewrightDocumentInitializationError &,
                           const QuirewrightDocumentInitializationError &) = default;
};

// One open document: the hub through which views, commands and model objects reach its object store,
// its package and working copy, its navigation state and its settings.
//
// A document is made empty and then connected to the store file "contents.qwrsq" of a package with
// setDatabaseURL. Connecting runs, in this order: the package check and the working copy, the object
// store on the working copy, the page controller, the document settings, the generated pages, the
// initially displayed object, the undo manager, the registration with the open documents, the pixel
// sizes of figures stored without one (not an edit), the first page (a new, empty store first gets its
// first section, chapter and page) and the renumbering of the sections. Everything runs on the GUI thread.
//
// save() writes the context into the working copy and a snapshot of it into the package. close()
// saves and, only when that worked, clears away unused and deleted resource files, closes the store,
// writes the working copy back into the package and removes it; after a failed save the document
// stays open and edited, with its working copy.
class QuirewrightDocument : public OwningDocument, public PageControllerDocument
{
    Q_OBJECT

public:
    // `applicationDefaults` seed the document's settings (the shared ones when null); working copies
    // are made in `workingCopyBaseFolder`.
    explicit QuirewrightDocument(const QString &workingCopyBaseFolder, ApplicationDefaults *applicationDefaults = nullptr,
                                 QObject *parent = nullptr);
    ~QuirewrightDocument() override;

    // Makes the generated pages (table of contents and lists) of a document's window. The application
    // installs the maker of the list pages; without one a window has no generated pages.
    using DynamicPagesMaker = std::function<DynamicPages(OwningDocument *document)>;
    static void setDynamicPagesMaker(DynamicPagesMaker maker);

    // The package folder a file hands over: a folder "*.qwr" itself, or the folder of its store file
    // "contents.qwrsq" (extensions compared exactly). Anything else fails with code 66.
    static Result<QString> packagePathForFile(const QString &path);

    // Connects the document to the package that holds `storePath` (its "contents.qwrsq"). The same URL
    // again does nothing. A failure (code 68) leaves the document unconnected; a document connected to
    // one package is never connected to another.
    Status setDatabaseURL(const QString &storePath);
    // Why the last setDatabaseURL failed; none after a success.
    const std::optional<QuirewrightDocumentInitializationError> &connectionFailure() const { return connectionFailure_; }
    // True when the document was connected to a working copy that an earlier run left behind (after a
    // failed write-back or a crash) holding changes the package does not have yet, which the next save or
    // close writes into the package.
    bool hasRecoveredChanges() const;
    // True when those changes were kept on purpose by closing the document while its folder was gone.
    bool recoveredChangesWereKeptOnClosing() const;
    // The package's store file; empty until connected.
    const QString &databaseURL() const { return databaseURL_; }
    // The package folder; empty until connected.
    QString packagePath() const;
    // The working copy folder; empty until connected and again once closed.
    QString activeContainerURL() const;
    bool isInitialized() const { return initialized_; }
    bool isClosed() const { return closed_; }

    PersistentDocument *persistentDocument() const { return persistentDocument_.get(); }
    ResourceManager *resourceManager() const;

    // The window's undo manager (not owned), which records the document's changes; set by the window,
    // which then calls attachUndoManager.
    UndoManager *undoManager() const { return undoManager_; }
    void setUndoManager(UndoManager *undoManager) { undoManager_ = undoManager; }
    // Puts the undo manager on the object store and has every undo, redo and closed undo group make the
    // application state announce a change.
    void attachUndoManager();

    // True while changes have not reached the package: the context has unsaved changes, or the last
    // save failed. Never for a read-only document.
    bool isDocumentEdited() const;
    // True when another program put another store in the place of the one this document saved last
    // (PersistentDocument::packageStoreReplaced): saving and closing ask before writing over it.
    bool packageStoreReplaced() const;
    // True when the package cannot be written, so the document was opened read-only: it records no undo
    // steps, counts as never edited and is never saved (save() does nothing and reports no failure);
    // views and commands leave editing off. Closing it writes nothing.
    bool isReadOnly() const override;

    // Has the editors commit their edits, writes the view state (aboutToSave), saves the context into the working copy and writes the store
    // into the package. Without an object store, or read-only, it does nothing else. On failure the
    // document stays edited and the package keeps its last saved store. A store that another program put
    // in the package's place is written over only when `replacedStore` says so (PersistentDocument::save).
    Status save(PersistentDocument::ReplacedStore replacedStore = PersistentDocument::ReplacedStore::Keep);
    // Closes the document's preferences window, saves, and when the save worked, clears away unused and
    // deleted resource files, closes the store and writes the working copy back into the package. A
    // failed save is returned and the document stays open (nothing is cleared away, the working copy
    // stays). A failed write-back is returned too; the document is closed then and its working copy
    // kept, for the next opening of the package to take up. The package's store is written once.
    // Emits closed() once the document is closed.
    Status close();
    // For a document whose package is gone, so that save() cannot write it: has the editors commit their
    // edits and writes everything into the working copy, for the next start to offer
    // (PersistentDocument::keepInWorkingCopy). The document stays open.
    Status keepInWorkingCopy();
    // Closes such a document: keeps what it holds in its working copy, then closes it and emits closed().
    // When the changes could not be kept, returns why and stays open.
    Status closeKeepingWorkingCopy();
    // For a document whose package's store another program replaced: closes it without writing anything
    // into the package, its view state and the editors' edits kept with the rest, making what it holds a
    // document of its own beside the package (PersistentDocument::closeKeepingChangesAsOwnDocument); emits
    // closed(). Gives the new document's path. When the changes could not be kept, returns why and stays
    // open; when the new document could not be made, returns why, closed, with the changes in its working
    // copy for the next opening of the package.
    Result<QString> closeKeepingChangesAsOwnDocument();

    // The document's sections, placed by their sort numbers; none of these saves or makes an undo step.
    // `index` is the position the section is to take; one beyond the last places it at the end.
    void insertSection(Section *section, qint64 index);
    void moveSection(qint64 from, qint64 to);
    // Gives the sections the numbers 1.0, 2.0, ... in their order.
    void renumberSections();
    // The width of the document window's page area, in points; set by the window. None until then.
    std::optional<double> contentWidth() const { return contentWidth_; }
    void setContentWidth(std::optional<double> width) { contentWidth_ = width; }
    // The width left for a paragraph's text: the content width less both page borders and one indent per
    // level (a top-level paragraph has one); 0 without a content width, never below 0.
    double paragraphTextWidth(const Paragraph &paragraph) const;

    // The navigation state of the window; null until connected.
    PageController *pageController() const { return pageController_.get(); }

    // PageControllerDocument.
    DynamicPages makeDynamicPages() override;
    // Saves after the window showed another object; a failure is logged and keeps the document edited.
    void saveAfterNavigation() override;

    // Windows that belong to this document and close with it (not owned).
    QWidget *preferenceWindow() const { return preferenceWindow_; }
    void setPreferenceWindow(QWidget *window) { preferenceWindow_ = window; }
    QWidget *userInteractionWindow() const { return userInteractionWindow_; }
    void setUserInteractionWindow(QWidget *window) { userInteractionWindow_ = window; }

signals:
    // Before each save: the window writes its view state into the document.
    void aboutToSave();
    // Connected, or its contents changed in a way the whole window should show again.
    void changed();
    // Closed for good; the document is about to be forgotten.
    void closed();

private:
    std::optional<QuirewrightDocumentInitializationError> openStore(const QString &packagePath);
    void connectNavigation();
    void showFirstPage();
    void registerAsOpenDocument();
    // The end of every close: closes the store with `closeStore`, forgets the document, emits closed().
    Status finishClosing(const std::function<Status()> &closeStore);
    // The undo manager the object store records into: the window's, none for a read-only document.
    UndoManager *storeUndoManager() const;
    // Has the window write its view state (aboutToSave) into the store with the next write of the store.
    void keepViewStateWithNextWrite();
    // Closing keeps the window's view state with the last save, unless the document was opened while changes
    // of it are kept for the place its folder had before and has not been edited since: the alert that tells
    // of them advises closing it unchanged to take them up there, so closing then writes nothing into it.
    bool keepsViewStateOnClosing() const;

    QString workingCopyBaseFolder_;
    ApplicationDefaults *applicationDefaults_;
    QString databaseURL_;
    std::optional<QuirewrightDocumentInitializationError> connectionFailure_;
    std::unique_ptr<PersistentDocument> persistentDocument_;
    std::unique_ptr<PageController> pageController_;
    std::unique_ptr<DocumentDefaults> documentDefaults_;
    QPointer<UndoManager> undoManager_;
    UndoObserver undoObserver_;
    std::optional<double> contentWidth_;
    QPointer<QWidget> preferenceWindow_;
    QPointer<QWidget> userInteractionWindow_;
    bool initialized_ = false;
    bool closed_ = false;
    bool lastSaveFailed_ = false;
};

} // namespace qw
