#pragma once

#include "platform/Alert.h"
#include "print/PrintPageSetup.h"
#include "print/PrintSettleWatcher.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace qw {

class PrintRun;
class PrintedViewFactory;
class QuirewrightDocument;

// The three ways a document becomes a PDF: "Export > As PDF..." writes the whole document to a file the
// user chooses; "Print Page to PDF..." and "Print Document to PDF..." write the page the window shows,
// or the whole document, to a new file in the temporary folder. Each asks for the scale to print at,
// saves the document (a failed save stops with its alert, so nothing stale is printed), makes the
// read-only print copy and queues a PrintRun. A finished PDF opens in the user's viewer; a PDF that
// could not be written is reported in an alert and the file that was at the destination stays as it
// was. GUI thread only.
class DocumentPdfOutput
{
public:
    // The steps that need the user or the desktop, replaceable so that tests neither block nor open
    // viewers. Each default shows its dialog modally, or opens the file with the desktop's viewer.
    struct Interaction
    {
        // The file to export to; none when cancelled.
        std::function<std::optional<QString>(QWidget *parent, const QString &proposedPath)> chooseDestination;
        // The scale factor to print at, asked with `messageText` ("Page Printing Context"); none when
        // cancelled.
        std::function<std::optional<double>(QWidget *parent, const QString &messageText)> askScaleFactor;
        // Opens the finished PDF in the desktop's viewer; false when no viewer takes it.
        std::function<bool(const QString &pdfPath)> openInViewer;
        std::function<void(const Alert &alert, QWidget *parent)> showAlert;
        // Tells the user where a PDF that no viewer took was written, with buttons that copy its path or
        // open its folder.
        std::function<void(const QString &pdfPath, QWidget *parent)> showUnopenedPdf;
    };

    struct Settings
    {
        PrintPageSetup pageSetup = PrintPageSetup::forLocale();
        PrintTimings timings;
        bool showProgressWindow = true;
        // Where printed (not exported) PDFs go; the document's temporary folder when empty.
        QString temporaryFolder;
    };

    static inline const QString exportTitle = QStringLiteral("Export Document as PDF");
    static inline const QString pagePrintingMessage = QStringLiteral("Page Printing Context");
    static inline const QString documentPrintingMessage = QStringLiteral("Document Printing Context");
    static inline const QString saveFailedMessage = QStringLiteral("The document could not be saved before printing.");
    static inline const QString printCopyFailedMessage = QStringLiteral("The document could not be prepared for printing.");
    static inline const QString writeFailedMessage = QStringLiteral("The PDF could not be written.");
    static inline const QString unopenedPdfTitle = QStringLiteral("Printed PDF");
    static inline const QString nothingPrintedMessage = QStringLiteral("There was nothing to print.");

    explicit DocumentPdfOutput(Interaction interaction = {});
    DocumentPdfOutput(Interaction interaction, Settings settings);

    void exportAsPDF(QuirewrightDocument &document, QWidget *parent) const;
    void printPageToPDF(QuirewrightDocument &document, QWidget *parent) const;
    void printDocumentToPDF(QuirewrightDocument &document, QWidget *parent) const;

    // Saves, makes the print copy and queues the run; gives the run (null when it did not start, the
    // reason shown in an alert). `target` none prints to a new temporary file.
    QPointer<PrintRun> generatePDF(QuirewrightDocument &document, const std::optional<QString> &target, bool pageOnly,
                                   double scaleFactor, QWidget *parent,
                                   const PrintedViewFactory *factory = nullptr) const;

    // The alert for a PDF that no viewer opened: it names the file and the folder it is in.
    static Alert unopenedPdfAlert(const QString &pdfPath);

    // A name in `folder` that no file has: twelve random letters and digits and ".pdf".
    static QString newTemporaryPdfPath(const QString &folder);
    // The chosen path with ".pdf" added when it has another extension or none.
    static QString withPdfExtension(const QString &path);

private:
    Interaction interaction_;
    Settings settings_;
};

// The commands as the menus call them: the modal dialogs and the desktop's viewer.
void exportDocumentAsPDF(QuirewrightDocument &document, QWidget *parent);
void printPageToPDF(QuirewrightDocument &document, QWidget *parent);
void printDocumentToPDF(QuirewrightDocument &document, QWidget *parent);

} // namespace qw
