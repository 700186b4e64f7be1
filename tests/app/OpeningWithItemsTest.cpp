#include "LifecycleTestSupport.h"

#include "app/DocumentWindow.h"
#include "app/QuirewrightApp.h"
#include "items/FileReferenceFile.h"
#include "items/FigureImage.h"
#include "items/TextHolder.h"
#include "lists/DynamicPages.h"
#include "lists/views/AnchorListViews.h"
#include "lists/views/ListViews.h"
#include "media/MediaViews.h"
#include "model/DataTable.h"
#include "model/Figure.h"
#include "model/FileReference.h"
#include "model/Link.h"
#include "model/LinkTarget.h"
#include "model/Movie.h"
#include "model/PDFObject.h"
#include "model/PageController.h"
#include "platform/UndoManager.h"
#include "platform/text/AttributedString.h"
#include "structure/PageViewRegistration.h"
#include "structure/StructureOutlineViews.h"
#include "support/OutlineBuilder.h"
#include "tables/TableViews.h"
#include "text/TextScaling.h"
#include "toc/views/TOCViews.h"
#include "window/ContentView.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

using namespace qw;

namespace {

// A one-page PDF written by hand (offsets included), so the test needs no PDF library.
QByteArray onePagePdf()
{
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
        "<< /Length 27 >>\nstream\n0 0 1 rg 20 20 160 160 re f\nendstream"};
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype number = 0; number < objects.size(); ++number) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(number + 1) + " 0 obj\n" + objects[number] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The object replacement character the text keeps for an item, an anchor or a link, tagged with its id.
AttributedString placeholder(const char *key, const QUuid &id)
{
    TextAttributes attributes;
    attributes.set(QLatin1String(key), id.toString(QUuid::WithoutBraces).toUpper());
    return AttributedString(QString(QChar(QChar::ObjectReplacementCharacter)), attributes);
}

// The window with the program's own pages and item views, as the program sets them up.
class OpeningWithItemsTest : public lifecycletest::LifecycleTest
{
protected:
    void SetUp() override
    {
        QuirewrightDocument::setDynamicPagesMaker(makeDynamicPages);
        DocumentWindow::setContentMaker(ContentView::make);
        registerPageViews();
        registerListViews();
        registerMediaViews();
        registerTOCViews();
        registerAnchorListViews();
        registerTableViews();
        registerStructureOutlineViews();
    }

    void TearDown() override
    {
        QuirewrightDocument::setDynamicPagesMaker({});
        DocumentWindow::setContentMaker({});
    }

    // A package whose first page holds a paragraph with a table, a figure, a PDF, a movie, a file
    // reference, an anchor and a link in its text (each with its placeholder), two levels of
    // sub-paragraphs and a side note; saved and closed.
    QString makeDocumentWithEveryItem()
    {
        const QString package = [this] {
            AppDelegate delegate{settings()};
            return makeDocument(delegate, QStringLiteral("Course"));
        }();
        const QString pdfFile = place(QStringLiteral("handout.pdf"));
        const QString outsideFile = place(QStringLiteral("reading list.txt"));
        EXPECT_TRUE(writeFile(pdfFile, onePagePdf()));
        EXPECT_TRUE(writeFile(outsideFile, "Chapter one, chapter two.\n"));
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer pngBuffer(&png);
        pngBuffer.open(QIODevice::WriteOnly);
        image.save(&pngBuffer, "PNG");

        UndoManager undoManager;
        QuirewrightDocument document(base);
        document.setUndoManager(&undoManager);
        EXPECT_TRUE(document.setDatabaseURL(package + QStringLiteral("/contents.qwrsq")).ok());
        ObjectContext &context = *document.objectContext();
        Page *page = firstSection(document)->firstChapter()->firstPage();
        Paragraph *paragraph = test::insertParagraph(context, page, 0.5);
        paragraph->setTitle(QStringLiteral("Cells"));
        const QString before = QStringLiteral("Cells hold ");
        const qint64 first = before.size();

        const TextHolder holder(paragraph);
        DataTable *table = holder.attachTable(nullptr, first);
        Figure *figure = holder.attachFigure(nullptr, first + 1);
        EXPECT_TRUE(FigureImage::storeImageData(figure, png).ok());
        Result<PDFObject *> pdf = holder.addPDFFromFile(pdfFile, first + 2);
        Result<Movie *> movie = holder.addMovieFromFile(QStringLiteral(QW_ITEM_FIXTURES "/counter.mp4"), first + 3);
        EXPECT_TRUE(pdf.ok() && movie.ok());
        FileReference *reference = holder.attachFileReference(nullptr, first + 4);
        FileReferenceFile::setFile(reference, outsideFile);
        LinkTarget *anchor = createLinkTarget(paragraph, first + 5, QStringLiteral("Organelles"));
        Link *link = createLink(paragraph, first + 6, anchor);

        AttributedString text(before);
        text.append(placeholder(PlaceholderKey::paragraphItem, table->id()));
        text.append(placeholder(PlaceholderKey::paragraphItem, figure->id()));
        text.append(placeholder(PlaceholderKey::paragraphItem, (*pdf)->id()));
        text.append(placeholder(PlaceholderKey::paragraphItem, (*movie)->id()));
        text.append(placeholder(PlaceholderKey::paragraphItem, reference->id()));
        text.append(placeholder(PlaceholderKey::linkTarget, anchor->id()));
        text.append(placeholder(PlaceholderKey::link, link->id()));
        text.append(AttributedString(QStringLiteral(" and more.")));
        paragraph->setText(text);

        Paragraph *child = test::insertSubParagraph(context, paragraph, 1.0);
        child->setTitle(QStringLiteral("Membranes"));
        child->setText(AttributedString(QStringLiteral("A lipid bilayer.")));
        Paragraph *grandchild = test::insertSubParagraph(context, child, 1.0);
        grandchild->setTitle(QStringLiteral("Channels"));
        grandchild->setText(AttributedString(QStringLiteral("Pores in the membrane.")));
        test::insertNote(context, paragraph)->setText(AttributedString(QStringLiteral("Ask about vacuoles.")));

        test::drainMainQueue();
        EXPECT_TRUE(document.save().ok());
        EXPECT_TRUE(document.close().ok());
        test::drainMainQueue();
        return package;
    }

    // Runs the event loop long enough for every view to build itself and for every deferred write-back
    // of view state (the editor's, the PDF view's throttles) to have fired.
    static void runUntilViewsSettle()
    {
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < 2500) {
            test::drainMainQueue();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        test::drainMainQueue();
    }

    static Paragraph *paragraphTitled(const QuirewrightDocument &document, const QString &title)
    {
        Result<QList<Paragraph *>> paragraphs =
            document.objectContext()->fetch<Paragraph>(FetchRequest(EntityName::paragraph).whereEqual(QStringLiteral("title"), title));
        return paragraphs && paragraphs->size() == 1 ? paragraphs->constFirst() : nullptr;
    }
};

} // namespace

// Opening a document and showing it builds a view for every item, lays the text out and restores the
// views' remembered state; none of that is the user's edit. The window shows no edited mark and Undo has
// nothing to undo, the first time the document is shown in a window and when it is opened again. Opened
// again, its views find their records as they left them, so the package's store stays as it was saved
// (each navigation saves the document, and would write any change).
TEST_F(OpeningWithItemsTest, ShowingEveryKindOfItemIsNoEdit)
{
    const QString package = makeDocumentWithEveryItem();
    const QString store = package + QStringLiteral("/contents.qwrsq");

    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "opened again" : "shown in a window for the first time");
        const QByteArray savedStore = fileBytes(store);
        QuirewrightApp app{settings()};
        app.launch({package});
        runUntilViewsSettle();
        ASSERT_EQ(app.documentWindows().size(), 1);
        DocumentWindow *window = app.documentWindows().constFirst();
        QuirewrightDocument *document = window->document();
        const auto expectUntouched = [&](const char *moment) {
            EXPECT_FALSE(document->isDocumentEdited()) << moment;
            EXPECT_FALSE(window->isWindowModified()) << moment;
            EXPECT_FALSE(window->undoManager().canUndo()) << moment;
            if (reopened) {
                EXPECT_TRUE(fileBytes(store) == savedStore) << moment << ": the package's store was written";
            }
        };
        expectUntouched("after opening");

        // Views are built as they are shown: the paragraph on a page of its own, then its page again.
        Paragraph *paragraph = paragraphTitled(*document, QStringLiteral("Cells"));
        ASSERT_NE(paragraph, nullptr);
        document->pageController()->navigate(paragraph->id());
        runUntilViewsSettle();
        expectUntouched("after showing the paragraph");
        document->pageController()->navigate(paragraph->page()->id());
        runUntilViewsSettle();
        expectUntouched("after showing its page again");

        EXPECT_TRUE(window->close());
        test::drainMainQueue();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
