#pragma once

#include "platform/Error.h"
#include "platform/text/DisplayableID.h"
#include "print/PdfPageWriter.h"
#include "print/PrintPageSetup.h"
#include "print/PrintSettleWatcher.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <memory>
#include <optional>

namespace qw {

class PrintDocument;
class PrintView;
class PrintedViewFactory;
class ProgressObject;
class ProgressReporterView;

// What a print run prints, and where to.
struct PrintRequest
{
    // The read-only copy the objects are read from; the run owns it until it ends.
    std::unique_ptr<PrintDocument> document;
    // The objects, in the order of the output; each starts a new page.
    QList<DisplayableID> displayedObjectIDs;
    bool printingWholeDocument = false;
    double scaleFactor = 1.0;
    PrintPageSetup pageSetup = PrintPageSetup::forLocale();
    QString destination;
    PdfPageWriter::Placement placement = PdfPageWriter::Placement::ReplaceFile;
    // The PDF's title.
    QString title;
    // The document window's stored view states, for printed views that restore open levels.
    std::optional<QHash<QUuid, QByteArray>> windowViewsStates;
};

// How a print run ended.
struct PrintOutcome
{
    enum class Kind {
        // The PDF is at `path`.
        Written,
        // No object could be printed: nothing was written.
        Nothing,
        // The user stopped the run: nothing was written, the destination is as it was.
        Stopped,
        // Writing failed (`error`): the destination is as it was.
        Failed,
    };

    Kind kind = Kind::Nothing;
    QString path;
    int pageCount = 0;
    std::optional<Error> error;
};

// One print or PDF export: lays out each object of the request in a print view of its own, off screen,
// waits for its layout to settle, paints it into the one PDF and lets the view go, then ends the PDF.
// The "Progress" window counts the objects done; its Stop cancels the run, and it closes in every
// outcome. The run owns its print document and everything else it uses, so runs never touch each
// other's state; PrintQueue runs them one after another. GUI thread only.
class PrintRun : public QObject
{
    Q_OBJECT

public:
    PrintRun(PrintRequest request, const PrintedViewFactory &factory, PrintTimings timings = {},
             bool showProgressWindow = true, QObject *parent = nullptr);
    ~PrintRun() override;

    // Begins with the first object once control is back in the event loop.
    void start();
    // Ends the run before its next step, as the Stop button does.
    void stop();

    bool isRunning() const { return started_ && !ended_; }
    bool hasEnded() const { return ended_; }
    ProgressObject *progress() const { return progress_.get(); }
    ProgressReporterView *progressWindow() const { return progressWindow_.get(); }
    PrintDocument *document() const { return request_.document.get(); }

signals:
    // Once, after the progress window has closed.
    void finished(const qw::PrintOutcome &outcome);

private:
    void printNext();
    bool layOut(const DisplayableID &id);
    // Waits for the layout of the object in the print view to settle, then prints it.
    void watchForSettledLayout();
    void printLaidOutObject();
    void end(PrintOutcome outcome);
    void scheduleNext();

    PrintRequest request_;
    const PrintedViewFactory &factory_;
    PrintTimings timings_;
    PdfPageWriter writer_;
    std::unique_ptr<ProgressObject> progress_;
    std::unique_ptr<ProgressReporterView> progressWindow_;
    std::unique_ptr<PrintView> printView_;
    std::unique_ptr<PrintSettleWatcher> watcher_;
    // How often the object being printed has waited again because its size changed at the last moment.
    int settleRetries_ = 0;
    qsizetype next_ = 0;
    int pageNumber_ = 0;
    bool started_ = false;
    bool ended_ = false;
    PrintOutcome outcome_;
};

} // namespace qw

Q_DECLARE_METATYPE(qw::PrintOutcome)
