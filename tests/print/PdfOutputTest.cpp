/*
 * Drives the PDF output of a document from its entry points to the written file, and checks both
 * the PDF and what the user would have been shown. A test fills the first page, starts a print or
 * an export, turns the event loop until the print queue is idle, then compares the calls the
 * fixture recorded and loads the result with QPdfDocument. Tests that look inside a run call
 * generatePDF directly and hold the run in a QPointer, because the run can be deleted while the
 * event loop turns.
 */
#include "PrintTestSupport.h"

#include "app/ProgressObject.h"
#include "app/ProgressReporterView.h"
#include "app/ResourceManager.h"
#include "lists/ListOfSearchResultsObject.h"
#include "model/DocumentResources.h"
#include "model/DynamicPageType.h"
#include "model/Figure.h"
#include "print/PrintDocument.h"
#include "support/OutlineBuilder.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QPdfDocument>
#include <QRegularExpression>

using namespace qw;
using printtest::PrintTest;

namespace {

using PdfOutputTest = PrintTest;

// Gives the SHA-256 of the file's bytes, or an empty array when it cannot be opened. Two
// unreadable files would therefore compare equal, so a caller has to check that its first hash is
// not empty.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// Walks all subfolders and includes hidden files, so a partly written file under a dotted name is
// found too. Folders themselves are not listed, and a folder holding nothing but empty folders
// counts as empty.
QStringList filesIn(const QString &folder)
{
    QStringList files;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext())
        files.append(entries.next());
    return files;
}

TEST_F(PdfOutputTest, PrintedPageIsOnePdfWithItsTextAsText)
{
    fillFirstPage(2, 3);
    // Printing a page takes the object the page controller displays, so the page has to be
    // selected first.
    document->pageController()->setDisplayedObjectID(firstPage()->id());
    output().printPageToPDF(*document, nullptr);
    waitUntilIdle();

    // Fatal, because constFirst() below must not be called on an empty list.
    ASSERT_EQ(openedInViewer.size(), 1);
    EXPECT_TRUE(openedInViewer.constFirst().startsWith(temporaryFolder()));
    // The name is exactly twelve letters or digits between the last slash and the extension, as in
    // "/printed/aB3dE6gH9jK2.pdf".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/[A-Za-z0-9]{12}\\.pdf$")).match(openedInViewer.constFirst()).hasMatch());
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(openedInViewer.constFirst()), QPdfDocument::Error::None);
    EXPECT_EQ(pdf.pageCount(), 1);
    // Text can be read back here because it was drawn as text; a page painted as an image would
    // give none.
    const QString text = pageTexts(pdf).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("Line 3 of paragraph 2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Paragraph 1"))) << text.toStdString();
    EXPECT_EQ(scaleQuestions, QStringList{DocumentPdfOutput::pagePrintingMessage});
    EXPECT_TRUE(shownAlerts.empty());
}

TEST_F(PdfOutputTest, APdfNoViewerTookIsShownToTheUserWithWhereItIs)
{
    fillFirstPage(1, 1);
    viewerOpens = false;
    document->pageController()->setDisplayedObjectID(firstPage()->id());
    output().printPageToPDF(*document, nullptr);
    waitUntilIdle();

    ASSERT_EQ(unopenedPdfs.size(), 1);
    // The path is recorded once when the viewer is offered the file and once when the user is told
    // about it, so both lists hold the same single entry.
    EXPECT_EQ(unopenedPdfs, openedInViewer);
    EXPECT_TRUE(QFileInfo::exists(unopenedPdfs.constFirst()));
    EXPECT_TRUE(shownAlerts.empty());

    const Alert alert = DocumentPdfOutput::unopenedPdfAlert(unopenedPdfs.constFirst());
    const QFileInfo file(unopenedPdfs.constFirst());
    EXPECT_TRUE(alert.messageText.contains(file.fileName())) << alert.messageText.toStdString();
    EXPECT_TRUE(alert.informativeText.contains(QDir::toNativeSeparators(file.absolutePath())))
        << alert.informativeText.toStdString();
}

TEST_F(PdfOutputTest, LongPageRunsOverSeveralPagesOfThePaperSize)
{
    // Six paragraphs of 40 lines make 240 lines, enough to need at least three pages.
    fillFirstPage(6, 40);
    document->pageController()->setDisplayedObjectID(firstPage()->id());
    output().printPageToPDF(*document, nullptr);
    waitUntilIdle();

    ASSERT_EQ(openedInViewer.size(), 1);
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(openedInViewer.constFirst()), QPdfDocument::Error::None);
    ASSERT_GE(pdf.pageCount(), 3);
    for (int page = 0; page < pdf.pageCount(); ++page) {
        // Sizes are in points, 72 to the inch; the tolerance of one point absorbs rounding in the
        // file.
        EXPECT_NEAR(pdf.pagePointSize(page).width(), 595.3, 1.0) << "page " << page;
        EXPECT_NEAR(pdf.pagePointSize(page).height(), 841.9, 1.0) << "page " << page;
    }
    const QStringList texts = pageTexts(pdf);
    EXPECT_TRUE(texts.constFirst().contains(QStringLiteral("Line 1 of paragraph 1")));
    EXPECT_TRUE(texts.constLast().contains(QStringLiteral("Line 40 of paragraph 6")));
    // The end of the text is missing from the first page, which shows that the pages split the
    // text and do not repeat it.
    EXPECT_FALSE(texts.constFirst().contains(QStringLiteral("Line 40 of paragraph 6")));
}

TEST_F(PdfOutputTest, WholeDocumentStartsEveryObjectOnANewPageInReadingOrder)
{
    fillFirstPage(1, 2);
    // Stands for the user accepting this path in the destination dialog; without it the export
    // counts as cancelled.
    chosenDestination = place(QStringLiteral("Course.pdf"));
    output().exportAsPDF(*document, nullptr);
    waitUntilIdle();

    ASSERT_EQ(openedInViewer, QStringList{place(QStringLiteral("Course.pdf"))});
    // The proposal is the document's own path with its extension changed: Course.qwr gives
    // Course.pdf in the same folder.
    EXPECT_EQ(proposedDestinations, QStringList{place(QStringLiteral("Course.pdf"))});
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(openedInViewer.constFirst()), QPdfDocument::Error::None);
    // The table of contents, the section, its chapter and the page; no list has entries.
    ASSERT_EQ(pdf.pageCount(), 4);
    const QStringList texts = pageTexts(pdf);
    EXPECT_TRUE(texts.at(3).contains(QStringLiteral("Line 2 of paragraph 1"))) << texts.at(3).toStdString();
    // Pages 0 to 2 belong to the objects before the page, so its text must not have run into them.
    for (const QString &text : texts.mid(0, 3))
        EXPECT_FALSE(text.contains(QStringLiteral("Line 2 of paragraph 1"))) << text.toStdString();
}

TEST_F(PdfOutputTest, NothingIsWrittenWhenNoObjectPrints)
{
    // The generated page of search results is an object that can be displayed but has no printed
    // form.
    auto *results = document->pageController()->dynamicPage(DynamicPageType::listOfSearchResults);
    ASSERT_NE(results, nullptr);
    document->pageController()->setDisplayedObjectID(results->id());
    output().printPageToPDF(*document, nullptr);
    waitUntilIdle();

    EXPECT_TRUE(openedInViewer.isEmpty());
    // Not even an unfinished or empty file may stay in the folder the PDF would have gone to.
    EXPECT_TRUE(filesIn(temporaryFolder()).isEmpty());
    ASSERT_EQ(shownAlerts.size(), 1u);
    EXPECT_EQ(shownAlerts.front().messageText, DocumentPdfOutput::nothingPrintedMessage);
}

TEST_F(PdfOutputTest, TheLastPageNumberIsTakenOnceForTheWholeRun)
{
    fillFirstPage(1, 1);
    QPointer<PrintRun> run = output().generatePDF(*document, std::nullopt, false, 1.0, nullptr);
    ASSERT_TRUE(run);
    QElapsedTimer timer;
    timer.start();
    // The copy has to be examined while its run is going. The run is tested first on each turn
    // because it may be deleted by the events just processed; an ended run or five seconds also
    // stop the loop.
    while (run && !run->isRunning() && !run->hasEnded() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(run && run->isRunning());
    PrintDocument *copy = run->document();
    const qint64 lastPage = copy->lastPageNumber();

    // Whatever makes the copy count its pages differently while it prints leaves the headers' number.
    Page *page = firstPage();
    // The page goes into the copy's own context, not the open document's; the original page serves
    // just to give a sort number, and adding 100 to it puts the new page well behind.
    Page *added = qw::test::insertPage(*copy->objectContext(), copy->sortedSections().constFirst()->sortedChapters().constFirst(),
                             page ? page->pageSortNumber() + 100 : 100);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(copy->lastPageNumber(), lastPage);
    // The qualified call bypasses the print copy's own lastPageNumber and counts again. If it gave
    // the old number, the insertion would have had no effect and the expectation above would prove
    // nothing.
    EXPECT_NE(copy->OwningDocument::lastPageNumber(), lastPage) << "The added page counts for a fresh look.";
}

TEST_F(PdfOutputTest, CancellingTheQuestionPrintsNothing)
{
    answeredScale.reset();
    output().printDocumentToPDF(*document, nullptr);
    chosenDestination.reset();
    output().exportAsPDF(*document, nullptr);
    waitUntilIdle();
    // One question for two calls: the cancelled export did not ask for a scale.
    EXPECT_EQ(scaleQuestions, QStringList{DocumentPdfOutput::documentPrintingMessage});
    EXPECT_TRUE(openedInViewer.isEmpty());
    EXPECT_TRUE(shownAlerts.empty());
    EXPECT_TRUE(PrintQueue::shared().isIdle());
}

TEST_F(PdfOutputTest, PrintingReadsACopyAndLeavesTheWorkingStoreAsItWas)
{
    fillFirstPage(2, 3);
    // Saving first brings the stores on disk up to date, so that a later difference in the hashes
    // can be put down to printing.
    ASSERT_TRUE(document->save().ok());
    const QString workingStore = document->resourceManager()->workingStoreURL();
    const QString packageStore = document->databaseURL();
    const QByteArray workingBefore = fileHash(workingStore);
    const QByteArray packageBefore = fileHash(packageStore);
    // Guards against two empty hashes of an unreadable file passing as unchanged.
    ASSERT_FALSE(workingBefore.isEmpty());
    const QStringList temporaryBefore = filesIn(document->resourceManager()->temporaryFolderURL());

    const QPointer<PrintRun> run = output().generatePDF(*document, place(QStringLiteral("Copy.pdf")), false, 1.0, nullptr);
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->document(), nullptr);
    // Kept as a string because the run and its copy are gone once the queue is idle, while the
    // path is still needed to check that the file went with them.
    const QString copyPath = run->document()->storeCopyPath();
    EXPECT_NE(copyPath, workingStore);
    EXPECT_TRUE(QFileInfo::exists(copyPath));
    EXPECT_TRUE(isPrintDocument(run->document()));
    EXPECT_FALSE(isPrintDocument(document));
    waitUntilIdle();

    ASSERT_EQ(openedInViewer.size(), 1);
    EXPECT_EQ(fileHash(workingStore), workingBefore);
    EXPECT_EQ(fileHash(packageStore), packageBefore);
    // The copy went with its run; nothing else in the temporary folder was touched.
    EXPECT_FALSE(QFileInfo::exists(copyPath));
    EXPECT_EQ(filesIn(document->resourceManager()->temporaryFolderURL()), temporaryBefore);
}

// Each printed object is printed once, so the copy lets go of the texts it read once the object is in
// the PDF; a text asked for again is read again from the copy's file, the same.
TEST_F(PdfOutputTest, ThePrintCopyLetsGoOfPrintedTextsAndReadsThemAgainTheSame)
{
    fillFirstPage(2, 3);
    const QPointer<PrintRun> run = output().generatePDF(*document, place(QStringLiteral("Copy.pdf")), false, 1.0, nullptr);
    ASSERT_NE(run, nullptr);
    PrintDocument *copy = run->document();
    ASSERT_NE(copy, nullptr);
    std::vector<qsizetype> keptAfterEachObject;
    std::vector<qsizetype> readAgainAfterEachObject;
    QStringList textsReadAgain;
    // The handler runs after each printed object, in the middle of the run. Using the run as
    // context ends the connection with it, and the counters captured by reference outlive the wait
    // below.
    QObject::connect(run->progress(), &ProgressObject::changed, run, [&, copy] {
        ObjectContext *context = copy->objectContext();
        // Returns how many read texts were let go. Zero here means the run had already released
        // its own before reporting progress.
        keptAfterEachObject.push_back(context->releaseReadLazyValues());
        const Result<QList<Paragraph *>> paragraphs = context->fetch<Paragraph>(Paragraph::fetchRequest());
        // In a lambda a fatal assertion leaves just the lambda; the test goes on, and the counts
        // compared after the wait would then fall short.
        ASSERT_TRUE(paragraphs);
        for (const Paragraph *paragraph : *paragraphs)
            textsReadAgain.append(paragraph->text().value_or(AttributedString()).string());
        // Releases the texts the handler itself has just read, three each time. Without this the
        // next object would find them and its first count would be 3 instead of 0.
        readAgainAfterEachObject.push_back(context->releaseReadLazyValues());
    });
    waitUntilIdle();

    ASSERT_EQ(openedInViewer.size(), 1);
    // The table of contents, the section, its chapter and the page.
    EXPECT_EQ(keptAfterEachObject, std::vector<qsizetype>(4, 0));
    // The new document's own paragraph and the two added.
    EXPECT_EQ(readAgainAfterEachObject, std::vector<qsizetype>(4, 3));
    // Four objects with three paragraphs read after each of them.
    ASSERT_EQ(textsReadAgain.size(), 12);
    // Entries 9 to 11 were read after the fourth object, the page, had been printed. The list
    // compares whole strings, so the text must match from first line to last, with the paragraph
    // separators.
    EXPECT_TRUE(textsReadAgain.mid(9).contains(QStringLiteral("Line 1 of paragraph 1\u2029Line 2 of paragraph 1\u2029Line 3 of paragraph 1")))
        << textsReadAgain.join(QLatin1Char('|')).toStdString();
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(openedInViewer.constFirst()), QPdfDocument::Error::None);
    const QString printed = pageTexts(pdf).join(QLatin1Char('\n'));
    for (const char *line : {"Line 3 of paragraph 1", "Line 3 of paragraph 2"})
        EXPECT_TRUE(printed.contains(QLatin1String(line))) << printed.toStdString();
}

// The print copy is read from the saved store, where a figure of an older document has no pixel size
// yet; reading it measures the image as opening the window's document does.
TEST_F(PdfOutputTest, ThePrintCopyMeasuresFiguresStoredWithoutAPixelSize)
{
    Page *page = fillFirstPage(1, 1);
    // Unequal sides make swapped width and height show up.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(document->resources()->resourcesFolderPath() + QStringLiteral("/photo.png")));
    auto *figure = document->objectContext()->insert<Figure>(EntityName::figure);
    figure->setParagraph(page->paragraphs().constFirst());
    figure->setValue(QStringLiteral("imageFileName"), QStringLiteral("photo.png"));
    // Puts the figure into the state of one whose size was never measured; it has to be saved like
    // this, since the copy is read from the store.
    figure->setPixelSize(0, 0);
    ASSERT_TRUE(document->save().ok());

    // Opens the copy without a run, so nothing is printed and the copy lives until the test ends.
    Result<std::unique_ptr<PrintDocument>> copy = PrintDocument::open(*document);
    ASSERT_TRUE(copy) << copy.error().localizedDescription.toStdString();
    const Result<QList<Figure *>> figures = (*copy)->objectContext()->fetch<Figure>(Figure::fetchRequest());
    ASSERT_TRUE(figures);
    ASSERT_EQ(figures->size(), 1);
    EXPECT_EQ(QSize(int(figures->constFirst()->pixelWidth()), int(figures->constFirst()->pixelHeight())), QSize(64, 48));
}

TEST_F(PdfOutputTest, UnwritableDestinationIsReportedAndNothingOpens)
{
    // Two ways to fail: a file in a folder that does not exist, and a path that is itself a
    // folder.
    for (const QString &destination : {place(QStringLiteral("missing folder/Course.pdf")), root.path()}) {
        // Cleared each time round so that the count of one alert applies to this destination
        // alone.
        shownAlerts.clear();
        output().generatePDF(*document, destination, false, 1.0, nullptr);
        waitUntilIdle();
        EXPECT_TRUE(openedInViewer.isEmpty()) << destination.toStdString();
        ASSERT_EQ(shownAlerts.size(), 1u) << destination.toStdString();
        EXPECT_EQ(shownAlerts.front().style, Alert::Style::Critical);
        EXPECT_EQ(shownAlerts.front().messageText, DocumentPdfOutput::writeFailedMessage);
        EXPECT_TRUE(shownAlerts.front().informativeText.contains(QStringLiteral("could not be written")))
            << shownAlerts.front().informativeText.toStdString();
    }
    // A missing folder is reported to the user, not created on the way.
    EXPECT_FALSE(QFileInfo::exists(place(QStringLiteral("missing folder"))));
}

TEST_F(PdfOutputTest, StoppedRunLeavesThePreviousFileAndClosesItsWindow)
{
    fillFirstPage(1, 2);
    const QString destination = place(QStringLiteral("Old.pdf"));
    {
        // The inner block closes the file, so its content is on disk before the run starts.
        QFile old(destination);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the previous export");
    }
    DocumentPdfOutput::Settings settings = shortSettings();
    // The short settings leave the window out; this test needs its Stop button.
    settings.showProgressWindow = true;
    const QPointer<PrintRun> run = output(settings).generatePDF(*document, destination, false, 1.0, nullptr);
    ASSERT_NE(run, nullptr);
    const QPointer<ProgressReporterView> window = run->progressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Progress"));
    // The user presses Stop once the first object is in the PDF.
    QObject::connect(run->progress(), &ProgressObject::changed, window, [progress = run->progress(), window] {
        if (progress->completedUnitCount() == 1)
            window->stopButton()->click();
    });
    waitUntilIdle();

    EXPECT_TRUE(openedInViewer.isEmpty());
    EXPECT_TRUE(shownAlerts.empty());
    EXPECT_EQ(fileBytes(destination), QByteArray("the previous export"));
    // The pattern with its trailing star, hidden files included, would also catch a partial file
    // written beside the destination under a longer name.
    EXPECT_EQ(QDir(root.path()).entryList({QStringLiteral("Old.pdf*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Old.pdf")});
    // Closing may delete the window or merely hide it; both are accepted.
    EXPECT_TRUE(!window || !window->isVisible());
}

TEST_F(PdfOutputTest, RunsEndedByQuittingLeaveNothingBehind)
{
    fillFirstPage(3, 30);
    const QString destination = place(QStringLiteral("Kept.pdf"));
    {
        QFile old(destination);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("kept");
    }
    DocumentPdfOutput pdfOutput = output();
    const QPointer<PrintRun> running = pdfOutput.generatePDF(*document, destination, false, 1.0, nullptr);
    // Queued behind the first run, so clearing has to end one run that is going and one that still
    // waits.
    const QPointer<PrintRun> waiting = pdfOutput.generatePDF(*document, std::nullopt, false, 1.0, nullptr);
    ASSERT_NE(running, nullptr);
    ASSERT_NE(waiting, nullptr);
    // Part of the first run is written when the application quits.
    QObject::connect(running->progress(), &ProgressObject::changed, running->progress(), [] {
        QMetaObject::invokeMethod(&PrintQueue::shared(), &PrintQueue::clear, Qt::QueuedConnection);
    });
    waitUntilIdle();

    EXPECT_EQ(running, nullptr);
    EXPECT_EQ(waiting, nullptr);
    EXPECT_TRUE(openedInViewer.isEmpty());
    EXPECT_TRUE(shownAlerts.empty());
    EXPECT_EQ(fileBytes(destination), QByteArray("kept"));
    EXPECT_EQ(QDir(root.path()).entryList({QStringLiteral("Kept.pdf*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Kept.pdf")});
    // The second run had no destination of its own, so this looks for what it might have left
    // among the temporary files.
    EXPECT_TRUE(filesIn(temporaryFolder()).isEmpty());
}

TEST_F(PdfOutputTest, OverlappingRunsEachWriteTheirOwnCompletePdf)
{
    fillFirstPage(3, 30);
    // Decides what the second run prints, as its third argument limits it to the displayed object.
    document->pageController()->setDisplayedObjectID(firstPage()->id());
    DocumentPdfOutput pdfOutput = output();
    const QPointer<PrintRun> whole = pdfOutput.generatePDF(*document, place(QStringLiteral("Whole.pdf")), false, 1.0, nullptr);
    const QPointer<PrintRun> page = pdfOutput.generatePDF(*document, std::nullopt, true, 1.0, nullptr);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(whole->isRunning() || !whole->hasEnded());
    // Runs share one queue and go one after the other; the second has its own copy of the document
    // already but waits.
    EXPECT_FALSE(page->isRunning());
    EXPECT_NE(whole->document(), page->document());
    waitUntilIdle();

    ASSERT_EQ(openedInViewer.size(), 2);
    // PDFs open in the order their runs were queued, so index 0 is the whole document and index 1
    // the single page.
    EXPECT_EQ(openedInViewer.at(0), place(QStringLiteral("Whole.pdf")));
    QPdfDocument wholePdf;
    QPdfDocument pagePdf;
    ASSERT_EQ(wholePdf.load(openedInViewer.at(0)), QPdfDocument::Error::None);
    ASSERT_EQ(pagePdf.load(openedInViewer.at(1)), QPdfDocument::Error::None);
    // Needs 90 lines on more than one page, so that mixed-up output of the two runs could show in
    // the page counts.
    EXPECT_GE(pagePdf.pageCount(), 2);
    // The table of contents, the section and the chapter come before the same page.
    EXPECT_EQ(wholePdf.pageCount(), pagePdf.pageCount() + 3);
    EXPECT_TRUE(pageTexts(wholePdf).constLast().contains(QStringLiteral("Line 30 of paragraph 3")));
    EXPECT_TRUE(pageTexts(pagePdf).constLast().contains(QStringLiteral("Line 30 of paragraph 3")));
}

TEST_F(PdfOutputTest, FailedSaveStopsWithItsAlertBeforeAnyRun)
{
    fillFirstPage(1, 1);
    const QString package = document->packagePath();
    blockStoreWrites(package);
    // With a destination chosen, the missing file below cannot be explained by a cancelled dialog.
    chosenDestination = place(QStringLiteral("Stale.pdf"));
    output().exportAsPDF(*document, nullptr);
    // Checked before the event loop turns: a run that had been queued would still be there.
    EXPECT_TRUE(PrintQueue::shared().isIdle());
    waitUntilIdle();
    // Lifted before the assertions, since a fatal one would leave the test with the store still
    // blocked when TearDown closes the document.
    unblockStoreWrites(package);

    EXPECT_TRUE(openedInViewer.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(place(QStringLiteral("Stale.pdf"))));
    ASSERT_EQ(shownAlerts.size(), 1u);
    EXPECT_EQ(shownAlerts.front().messageText, DocumentPdfOutput::saveFailedMessage);
}

} // namespace
