/*
 * Carries a PDF command from the user's answers to a queued print run and reports how that run
 * ended. The three public commands differ in what they ask and in the arguments they give
 * generatePDF, which saves, copies and queues. Whatever needs the user or the desktop goes through
 * interaction_, whose empty steps the constructor fills with the functions of the unnamed
 * namespace. The outcome comes back through PrintRun::finished, so its handler holds its own copy
 * of the steps and a guarded parent widget.
 */
#include "print/DocumentPdfOutput.h"

#include "app/QuirewrightDocument.h"
#include "app/ResourceManager.h"
#include "model/PageController.h"
#include "platform/store/ObjectContext.h"
#include "print/PrintDocument.h"
#include "print/PrintQueue.h"
#include "print/PrintRun.h"
#include "print/PrintedViewFactory.h"
#include "window/ContentViewState.h"
#include "window/WindowContentViewState.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace qw {

namespace {

const QString kPdfSuffix = QStringLiteral("pdf");
// With 62 characters to draw from, twelve places give about 3.2e21 names, so newTemporaryPdfPath
// rarely has to draw twice.
constexpr int kTemporaryNameLength = 12;

std::optional<QString> choosePdfDestination(QWidget *parent, const QString &proposedPath)
{
    QFileDialog dialog(parent, DocumentPdfOutput::exportTitle);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    // The dialog adds this to a name without a suffix, so "Atlas" is already "Atlas.pdf" when it
    // looks for an existing file.
    dialog.setDefaultSuffix(kPdfSuffix);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Export"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("File Name:"));
    // A document without a package has no path to propose; the dialog then keeps its own starting
    // folder and an empty name.
    if (!proposedPath.isEmpty()) {
        dialog.setDirectory(QFileInfo(proposedPath).absolutePath());
        dialog.selectFile(QFileInfo(proposedPath).fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return DocumentPdfOutput::withPdfExtension(dialog.selectedFiles().constFirst());
}

// Default for askScaleFactor. The spin box keeps the answer between 0.25 and 4.0, so a scale from
// here is positive; cancelling gives none, which the callers take as giving up the whole command.
std::optional<double> askPrintScale(QWidget *parent, const QString &messageText)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(messageText);
    auto *message = new QLabel(messageText, &dialog);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    auto *scale = new QDoubleSpinBox(&dialog);
    scale->setRange(0.25, 4.0);
    scale->setSingleStep(0.05);
    scale->setDecimals(2);
    scale->setValue(1.0);
    // Made without a parent: addLayout below hands it to the column, and so to the dialog that
    // deletes it.
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Scale:"), scale);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *column = new QVBoxLayout(&dialog);
    column->addWidget(message);
    column->addLayout(form);
    column->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return scale->value();
}

// Default for showAlert. Any style other than Critical gets the information icon.
void showPdfAlert(const Alert &alert, QWidget *parent)
{
    QMessageBox box(alert.style == Alert::Style::Critical ? QMessageBox::Critical : QMessageBox::Information,
                    QStringLiteral("Quirewright"), alert.messageText, QMessageBox::Ok, parent);
    box.setInformativeText(alert.informativeText);
    box.exec();
}

// Hands the PDF to the desktop's viewer. The desktop launcher starts even when nothing is set up to show
// PDFs and then fails out of sight, so where the desktop can be asked, a PDF without a default
// application counts as not opened.
bool openPdfInDesktopViewer(const QString &path)
{
    const QString mimeQuery = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!mimeQuery.isEmpty()) {
        QProcess query;
        query.start(mimeQuery, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")});
        constexpr int queryMilliseconds = 3000;
        // Only a query that ended normally in time and printed nothing but white space counts as
        // "no viewer". A query that fails to start, crashes or takes longer than three seconds
        // proves nothing, so the PDF is still handed to the desktop.
        if (query.waitForFinished(queryMilliseconds) && query.exitStatus() == QProcess::NormalExit
            && query.readAllStandardOutput().trimmed().isEmpty())
            return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Default for showUnopenedPdf. The box closes on whichever button is clicked, and the action
// follows afterwards; OK or Escape does nothing more.
void showUnopenedPdfAlert(const QString &path, QWidget *parent)
{
    const Alert alert = DocumentPdfOutput::unopenedPdfAlert(path);
    QMessageBox box(QMessageBox::Information, DocumentPdfOutput::unopenedPdfTitle, alert.messageText,
                    QMessageBox::NoButton, parent);
    box.setInformativeText(alert.informativeText);
    QPushButton *copyPath = box.addButton(QStringLiteral("Copy Path"), QMessageBox::ActionRole);
    QPushButton *openFolder = box.addButton(QStringLiteral("Open Folder"), QMessageBox::ActionRole);
    box.addButton(QMessageBox::Ok);
    box.exec();
    // Buttons added with a custom text have no standard code for exec() to return, so the clicked
    // button is compared by pointer. The box owns both buttons, so the pointers hold until the
    // function ends.
    if (box.clickedButton() == copyPath)
        QGuiApplication::clipboard()->setText(path);
    else if (box.clickedButton() == openFolder)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

// Fills only the steps left empty, so a caller can replace one and keep the rest. Afterwards each
// step can be called without a check; calling an empty std::function would throw.
DocumentPdfOutput::Interaction withDefaultSteps(DocumentPdfOutput::Interaction interaction)
{
    if (!interaction.chooseDestination)
        interaction.chooseDestination = choosePdfDestination;
    if (!interaction.askScaleFactor)
        interaction.askScaleFactor = askPrintScale;
    if (!interaction.openInViewer)
        interaction.openInViewer = openPdfInDesktopViewer;
    if (!interaction.showAlert)
        interaction.showAlert = showPdfAlert;
    if (!interaction.showUnopenedPdf)
        interaction.showUnopenedPdf = showUnopenedPdfAlert;
    return interaction;
}

// Serves as the PDF's title and as the proposed export name. Only the last suffix goes:
// "Atlas.v2.pkg" gives "Atlas.v2".
QString packageBaseName(const QuirewrightDocument &document)
{
    const QString package = document.packagePath();
    return package.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(package).completeBaseName();
}

} // namespace

DocumentPdfOutput::DocumentPdfOutput(Interaction interaction)
    : DocumentPdfOutput(std::move(interaction), Settings())
{
}

DocumentPdfOutput::DocumentPdfOutput(Interaction interaction, Settings settings)
    : interaction_(withDefaultSteps(std::move(interaction)))
    , settings_(std::move(settings))
{
}

// Asks for the file first and the scale second; cancelling either ends the command before anything
// is saved or queued.
void DocumentPdfOutput::exportAsPDF(QuirewrightDocument &document, QWidget *parent) const
{
    const QString package = document.packagePath();
    // A package at "/work/Atlas.pkg" proposes "/work/Atlas.pdf", beside the package.
    const QString proposed = package.isEmpty()
        ? QString()
        : QFileInfo(package).absolutePath() + QLatin1Char('/') + packageBaseName(document) + QStringLiteral(".pdf");
    // A modal dialog runs its own event loop, in which the document can be destroyed. The
    // reference would then dangle, so the guard is checked after each question and before the
    // document is used again.
    QPointer<QuirewrightDocument> alive(&document);
    const std::optional<QString> chosen = interaction_.chooseDestination(parent, proposed);
    // An empty path must stop here: withPdfExtension would turn it into a file named just ".pdf".
    if (!chosen || chosen->isEmpty() || !alive)
        return;
    const std::optional<double> scale = interaction_.askScaleFactor(parent, documentPrintingMessage);
    if (!scale || !alive)
        return;
    // The default dialog step has already added the extension, but a replaced step may not have.
    // Adding it again changes nothing.
    generatePDF(document, withPdfExtension(*chosen), false, *scale, parent);
}

// Passes no target, which makes generatePDF choose a new temporary file, and limits the run to the
// object the window displays.
void DocumentPdfOutput::printPageToPDF(QuirewrightDocument &document, QWidget *parent) const
{
    QPointer<QuirewrightDocument> alive(&document);
    const std::optional<double> scale = interaction_.askScaleFactor(parent, pagePrintingMessage);
    if (scale && alive)
        generatePDF(document, std::nullopt, true, *scale, parent);
}

void DocumentPdfOutput::printDocumentToPDF(QuirewrightDocument &document, QWidget *parent) const
{
    QPointer<QuirewrightDocument> alive(&document);
    const std::optional<double> scale = interaction_.askScaleFactor(parent, documentPrintingMessage);
    if (scale && alive)
        generatePDF(document, std::nullopt, false, *scale, parent);
}

// The order matters: the view state is stored before the save, the save comes before the copy is
// opened, and the finished handler is connected before the run is queued. A failed save or copy
// shows its alert and returns null with nothing queued. The returned pointer clears itself when
// the run is deleted.
QPointer<PrintRun> DocumentPdfOutput::generatePDF(QuirewrightDocument &document, const std::optional<QString> &target,
                                                  bool pageOnly, double scaleFactor, QWidget *parent,
                                                  const PrintedViewFactory *factory) const
{
    // What the editors hold and the window's view state reach the store first, so the copy has them. The
    // view state (paragraphs opened or closed, the page shown) is no edit and alone makes no save: it is
    // written and kept with this one, so the printout shows what the window shows now. Every view state
    // also writes its record into the window's view states, which the printed views read: the contents'
    // open levels live only there, never in the store.
    ContentViewState *window = contentViewStateOf(&document);
    if (window)
        window->storeViewState();
    // Must come before save(), since it concerns the next save. A read-only document skips it.
    if (ObjectContext *context = document.objectContext(); context && !document.isReadOnly())
        context->keepBaselineWritesWithNextSave();
    if (const Status saved = document.save(); !saved) {
        interaction_.showAlert(alertPresentingError(saved.error(), saveFailedMessage), parent);
        return nullptr;
    }
    Result<std::unique_ptr<PrintDocument>> opened = PrintDocument::open(document);
    if (!opened) {
        interaction_.showAlert(alertPresentingError(opened.error(), printCopyFailedMessage), parent);
        return nullptr;
    }
    std::unique_ptr<PrintDocument> printDocument = std::move(*opened);
    // The copy reads figures through the window document's resource files; they go when it closes.
    QPointer<PrintDocument> copy(printDocument.get());
    // Runs on closing and again on destruction, so with a copy that outlives both, detachResources
    // is called twice and has to bear that.
    const auto detach = [copy] {
        if (copy)
            copy->detachResources();
    };
    // The copy is the context object of both connections, so they end with it if the run finishes
    // before the document closes. Moving the unique_ptr later leaves the object, and so the
    // connections, in place.
    QObject::connect(&document, &QuirewrightDocument::closed, printDocument.get(), detach);
    QObject::connect(&document, &QObject::destroyed, printDocument.get(), detach);

    // Stays empty for a whole-document print.
    std::optional<DisplayableID> onlyThis;
    if (pageOnly && document.pageController())
        onlyThis = document.pageController()->displayedObjectID();

    PrintRequest request;
    // Has to be read before the next line moves the copy into the request and leaves printDocument
    // null.
    request.displayedObjectIDs = printDocument->displayedObjectIDs(onlyThis);
    request.document = std::move(printDocument);
    request.printingWholeDocument = !pageOnly;
    // Callers can reach this without the dialog's limits: 0, a negative number or NaN becomes 1.0,
    // while 0.5 stays 0.5.
    request.scaleFactor = scaleFactor > 0 ? scaleFactor : 1.0;
    request.pageSetup = settings_.pageSetup;
    request.title = packageBaseName(document);
    if (window)
        request.windowViewsStates = window->windowViewsStates();
    // An export may replace the file at its destination; a temporary print may only create a new
    // one.
    if (target) {
        request.destination = *target;
        request.placement = PdfPageWriter::Placement::ReplaceFile;
    } else {
        // The folder from the settings wins, then the document's own temporary folder, then the
        // system's when there is no resource manager.
        QString folder = settings_.temporaryFolder;
        if (folder.isEmpty())
            folder = document.resourceManager() ? document.resourceManager()->temporaryFolderURL() : QDir::tempPath();
        request.destination = newTemporaryPdfPath(folder);
        request.placement = PdfPageWriter::Placement::NewFile;
    }

    auto run = std::make_unique<PrintRun>(std::move(request), factory ? *factory : PrintedViewFactory::shared(),
                                          settings_.timings, settings_.showProgressWindow);
    // Taken now because enqueue() takes over the run and leaves the unique_ptr null.
    QPointer<PrintRun> handle(run.get());
    // The window may be gone by the time the run ends; the alert then gets a null parent instead
    // of a dangling one.
    QPointer<QWidget> alertParent(parent);
    // The steps are captured by value because this object may be gone when the signal comes: the
    // free functions below use a temporary. Connecting before enqueue() means the outcome cannot
    // be missed, however early it comes.
    QObject::connect(run.get(), &PrintRun::finished, run.get(),
                     [interaction = interaction_, alertParent](const PrintOutcome &outcome) {
                         switch (outcome.kind) {
                         case PrintOutcome::Kind::Written:
                             if (!interaction.openInViewer(outcome.path))
                                 interaction.showUnopenedPdf(outcome.path, alertParent);
                             break;
                         // The error is dereferenced unchecked, so a Failed outcome must carry
                         // one.
                         case PrintOutcome::Kind::Failed:
                             interaction.showAlert(alertPresentingError(*outcome.error, writeFailedMessage), alertParent);
                             break;
                         case PrintOutcome::Kind::Nothing:
                             interaction.showAlert({Alert::Style::Informational, nothingPrintedMessage,
                                                    QStringLiteral("The page shown has no printed form.")},
                                                   alertParent);
                             break;
                         case PrintOutcome::Kind::Stopped:
                             break;
                         }
                     });
    PrintQueue::shared().enqueue(std::move(run));
    return handle;
}

// For "/work/Atlas.pdf" the message names "Atlas.pdf" and the text names the folder "/work",
// written with the platform's separators.
Alert DocumentPdfOutput::unopenedPdfAlert(const QString &pdfPath)
{
    const QFileInfo file(pdfPath);
    return {Alert::Style::Informational,
            QStringLiteral("No PDF viewer opened \u201c%1\u201d.").arg(file.fileName()),
            QStringLiteral("The PDF was written to the folder \u201c%1\u201d. Copy its path or open the folder to reach it.")
                .arg(QDir::toNativeSeparators(file.absolutePath()))};
}

// Neither creates the file nor the folder; in a folder that does not exist, the first name drawn
// counts as free.
QString DocumentPdfOutput::newTemporaryPdfPath(const QString &folder)
{
    static const QString characters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    const QDir directory(folder);
    while (true) {
        QString name;
        for (int index = 0; index < kTemporaryNameLength; ++index)
            name.append(characters.at(int(QRandomGenerator::global()->bounded(characters.size()))));
        const QString path = directory.filePath(name + QLatin1Char('.') + kPdfSuffix);
        // The writer claims the name exclusively as well; this only avoids a name that is taken now.
        if (!QFileInfo::exists(path))
            return path;
    }
}

// Case is ignored: "Atlas.PDF" stays as it is, "Atlas" becomes "Atlas.pdf" and "Atlas.v2" becomes
// "Atlas.v2.pdf", because only a suffix of exactly "pdf" counts.
QString DocumentPdfOutput::withPdfExtension(const QString &path)
{
    if (QFileInfo(path).suffix().compare(kPdfSuffix, Qt::CaseInsensitive) == 0)
        return path;
    return path + QLatin1Char('.') + kPdfSuffix;
}

// The temporary output object ends with this call; the queued run goes on with the steps its
// handler copied.
void exportDocumentAsPDF(QuirewrightDocument &document, QWidget *parent)
{
    DocumentPdfOutput().exportAsPDF(document, parent);
}

void printPageToPDF(QuirewrightDocument &document, QWidget *parent)
{
    DocumentPdfOutput().printPageToPDF(document, parent);
}

// The handle to the run is dropped here, so the user learns the result only from the finished
// handler.
void printDocumentToPDF(QuirewrightDocument &document, QWidget *parent)
{
    DocumentPdfOutput().printDocumentToPDF(document, parent);
}

} // namespace qw
