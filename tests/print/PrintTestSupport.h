#pragma once

#include "app/LifecycleTestSupport.h"
#include "lists/DynamicPages.h"
#include "model/DocumentModel.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "platform/text/AttributedString.h"
#include "print/DocumentPdfOutput.h"
#include "print/PrintQueue.h"
#include "print/PrintRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPdfDocument>
#include <QStringList>

#include <optional>
#include <vector>

namespace printtest {

// A document "Course.qwr" made through the delegate, with the generated pages of the application, and
// a PDF output whose user steps and viewer the tests stand in for.
class PrintTest : public lifecycletest::LifecycleTest
{
protected:
    void SetUp() override
    {
        // Has to come before the document is made, so that the maker is in place when its
        // generated pages are needed.
        qw::QuirewrightDocument::setDynamicPagesMaker(qw::makeDynamicPages);
        document = delegate.newDocument(place(QStringLiteral("Course.qwr")));
        ASSERT_NE(document, nullptr);
        qw::test::drainMainQueue();
    }

    void TearDown() override
    {
        // A run still going must end before the document it prints is closed; some tests finish
        // with one under way.
        waitUntilIdle();
        // TearDown also runs when SetUp failed, and then there may be no document.
        if (document)
            delegate.closeDocument(document);
        qw::test::drainMainQueue();
    }

    // The first page of the new document, with `paragraphs` paragraphs of `lines` numbered lines each.
    qw::Page *fillFirstPage(int paragraphs, int lines)
    {
        // The page keeps the paragraph it was created with, so fillFirstPage(2, 3) leaves three
        // paragraphs in the document.
        qw::Page *page = firstPage();
        for (int index = 0; index < paragraphs; ++index) {
            auto *paragraph = document->objectContext()->insert<qw::Paragraph>(qw::EntityName::paragraph);
            paragraph->setParagraphSortNumber(index + 1);
            paragraph->setPage(page);
            paragraph->setTitle(QStringLiteral("Paragraph %1").arg(index + 1));
            QStringList text;
            for (int line = 0; line < lines; ++line)
                text.append(QStringLiteral("Line %1 of paragraph %2").arg(line + 1).arg(index + 1));
            paragraph->setText(qw::AttributedString(text.join(QChar(0x2029))));
        }
        return page;
    }

    // Returns null when there is no section, chapter or page; each level is checked before
    // constFirst() is called on it.
    qw::Page *firstPage() const
    {
        qw::Section *section = firstSection(*document);
        return section && !section->chapters().isEmpty() && !section->chapters().constFirst()->pages().isEmpty()
            ? section->chapters().constFirst()->pages().constFirst()
            : nullptr;
    }

    qw::DocumentPdfOutput output() { return output(shortSettings()); }
    qw::DocumentPdfOutput output(qw::DocumentPdfOutput::Settings settings)
    {
        qw::DocumentPdfOutput::Interaction interaction;
        interaction.chooseDestination = [this](QWidget *, const QString &proposed) {
            proposedDestinations.append(proposed);
            return chosenDestination;
        };
        interaction.askScaleFactor = [this](QWidget *, const QString &message) {
            scaleQuestions.append(message);
            return answeredScale;
        };
        interaction.openInViewer = [this](const QString &path) {
            openedInViewer.append(path);
            return viewerOpens;
        };
        interaction.showUnopenedPdf = [this](const QString &path, QWidget *) { unopenedPdfs.append(path); };
        interaction.showAlert = [this](const qw::Alert &alert, QWidget *) { shownAlerts.push_back(alert); };
        return qw::DocumentPdfOutput(interaction, settings);
    }

    // A folder of its own below the root, so that a test can expect it to be empty although the
    // document lies elsewhere under the root.
    QString temporaryFolder() const { return root.filePath(QStringLiteral("printed")); }

    qw::DocumentPdfOutput::Settings shortSettings() const
    {
        qw::DocumentPdfOutput::Settings settings;
        settings.pageSetup = qw::PrintPageSetup();
        // One quiet millisecond is enough for a layout to count as settled, which keeps the tests
        // fast; one that never falls quiet is printed after five seconds.
        settings.timings.quietPeriod = std::chrono::milliseconds(1);
        settings.timings.deadline = std::chrono::milliseconds(5000);
        settings.showProgressWindow = false;
        QDir().mkpath(temporaryFolder());
        settings.temporaryFolder = temporaryFolder();
        return settings;
    }

    // Runs the event loop until no print run is going or waiting.
    static void waitUntilIdle(int milliseconds = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        // The time limit keeps a stuck run from hanging the tests; the expectation after the loop
        // then reports it.
        while (!qw::PrintQueue::shared().isIdle() && timer.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(qw::PrintQueue::shared().isIdle()) << "A print run did not end in time.";
        qw::test::drainMainQueue();
    }

    // The texts of every page of a PDF.
    static QStringList pageTexts(QPdfDocument &pdf)
    {
        // One entry per page, empty pages included, so an index into the list is the page's index
        // in the PDF.
        QStringList texts;
        for (int page = 0; page < pdf.pageCount(); ++page)
            texts.append(pdf.getAllText(page).text());
        return texts;
    }

    qw::AppDelegate delegate{settings()};
    qw::QuirewrightDocument *document = nullptr;
    // Empty means the user cancels, which is the default here; a test that exports has to set a
    // path. The scale below defaults to 1.0, an accepted answer.
    std::optional<QString> chosenDestination;
    std::optional<double> answeredScale = 1.0;
    QStringList proposedDestinations;
    QStringList scaleQuestions;
    QStringList openedInViewer;
    // Whether the stand-in viewer takes the PDFs it is given.
    bool viewerOpens = true;
    QStringList unopenedPdfs;
    std::vector<qw::Alert> shownAlerts;
};

} // namespace printtest
