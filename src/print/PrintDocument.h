#pragma once

#include "model/OwningDocument.h"
#include "model/PageControllerDocument.h"
#include "platform/Result.h"
#include "platform/text/DisplayableID.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace qw {

class DatePublisher;
class DocumentDefaults;
class PageController;
class PersistentDocument;
class QuirewrightDocument;

// The document of one print run: a read-only copy of the window document's store with a page controller,
// settings and generated pages of its own, so that printing never reads or changes the objects the
// window edits.
//
// open() takes a consistent snapshot of the working store (what its last save wrote) into a folder of
// its own, made beside the working copies' temporary files under a name no other file has, and opens it
// read-only. The copy and its folder go with the print document; nothing else is ever removed. Figures
// and other resource files are read through the window document's resources for as long as that
// document is open (detachResources() lets go of them when it closes). GUI thread only.
class PrintDocument : public OwningDocument, public PageControllerDocument
{
    Q_OBJECT

public:
    // Fails with code 68 when the window document has no open store, the copy cannot be made or opened.
    static Result<std::unique_ptr<PrintDocument>> open(QuirewrightDocument &parent);
    ~PrintDocument() override;

    // The file of the read-only copy.
    QString storeCopyPath() const;

    // The identifiers to print: the one given (when it resolves in the copy), or the whole document in
    // reading order from the table of contents to the last list page with entries. The search results
    // (and identifiers of no object) have no printed form and are never listed.
    QList<DisplayableID> displayedObjectIDs(const std::optional<DisplayableID> &onlyThis) const;

    // Receives a date whenever a printed view lays itself out; the run waits until it is quiet.
    DatePublisher *printPageDesignPublisher() const { return designPublisher_.get(); }
    std::shared_ptr<DatePublisher> sharedDesignPublisher() const { return designPublisher_; }

    // Takes the last page number as the copy has it now and answers it from then on, so that every
    // page header of one run shows the same one, whatever the printed views compute meanwhile.
    void fixLastPageNumber();
    qint64 lastPageNumber() const override;

    // Lets go of the texts and other large values the objects printed so far have read: each object is
    // printed once, so the copy need not keep them; one asked for again is read again from the copy's
    // file. Call it once the printed views of those objects are gone.
    void releasePrintedValues();

    // Forgets the window document's resource files (it is closing); items print without them.
    void detachResources();

    // PageControllerDocument: the generated pages of the copy; printing never navigates or saves.
    DynamicPages makeDynamicPages() override;
    void saveAfterNavigation() override {}

private:
    PrintDocument();

    std::unique_ptr<QTemporaryDir> copyFolder_;
    std::unique_ptr<PersistentDocument> persistentDocument_;
    std::unique_ptr<PageController> pageController_;
    std::unique_ptr<DocumentDefaults> documentDefaults_;
    std::shared_ptr<DatePublisher> designPublisher_;
    std::optional<qint64> fixedLastPageNumber_;
};

// The type test of views that draw differently for printing.
bool isPrintDocument(const OwningDocument *document);

} // namespace qw
