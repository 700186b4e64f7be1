/*
 * Checks that opening a document fills in the pixel sizes its figures lack, without marking it
 * edited or leaving an undo step. The fixture makes a package through the delegate and then writes
 * figures of size 0 by 0 straight into the store. The test opens that package as a document and
 * looks up each figure by its legend.
 */
#include "LifecycleTestSupport.h"

#include "model/DocumentModel.h"
#include "model/Figure.h"
#include "model/Paragraph.h"
#include "platform/UndoManager.h"
#include "support/OutlineBuilder.h"

#include <QImage>

using namespace qw;

namespace {

class FigurePixelSizeOnOpeningTest : public lifecycletest::LifecycleTest
{
protected:
    // Adds figures without pixel sizes to the closed package's store, as older documents have them: one
    // named `imageName`, one whose file is missing and one without a file.
    static void storeUnmeasuredFigures(const QString &package, const QString &imageName)
    {
        // The context is released when this function returns, before the test opens the same store
        // as a document.
        std::unique_ptr<ObjectContext> context = test::openTestStore(package + QStringLiteral("/contents.qwrsq"));
        ASSERT_TRUE(context);
        Paragraph *paragraph = insertParagraphOnFirstPage(*context);
        for (const QString &name : {imageName, QStringLiteral("missing.png"), QString()}) {
            auto *figure = context->insert<Figure>(EntityName::figure);
            figure->setParagraph(paragraph);
            // The legend is the key that pixelSizeOf searches by, so the figure without a file
            // needs one too.
            figure->setLegend(name.isEmpty() ? QStringLiteral("none") : name);
            figure->setValue(QStringLiteral("imageFileName"), name.isEmpty() ? QVariant() : QVariant(name));
            figure->setPixelSize(0, 0);
        }
        ASSERT_TRUE(context->save().ok());
    }

    static QSize pixelSizeOf(const QuirewrightDocument &document, const QString &legend)
    {
        Result<QList<Figure *>> figures = document.objectContext()->fetch<Figure>(
            Figure::fetchRequest().whereEqual(QStringLiteral("legend"), legend));
        // A failed fetch, or a legend found never or twice, gives -1 by -1, which matches neither
        // a measured size nor the unmeasured 0 by 0.
        if (!figures || figures->size() != 1)
            return QSize(-1, -1);
        return QSize(int(figures->constFirst()->pixelWidth()), int(figures->constFirst()->pixelHeight()));
    }

    AppDelegate delegate{settings()};
};

} // namespace

TEST_F(FigurePixelSizeOnOpeningTest, OpeningMeasuresFiguresWithoutAPixelSizeWithoutAnEdit)
{
    const QString package = makeDocument(delegate, QStringLiteral("Old"));
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(package + QStringLiteral("/Resources/photo.png")));
    storeUnmeasuredFigures(package, QStringLiteral("photo.png"));

    UndoManager undoManager;
    QuirewrightDocument document(base);
    // Attached before the store is opened, so that an undo step recorded during opening would show
    // in canUndo below.
    document.setUndoManager(&undoManager);
    ASSERT_TRUE(document.setDatabaseURL(package + QStringLiteral("/contents.qwrsq")).ok());
    test::drainMainQueue();

    EXPECT_EQ(pixelSizeOf(document, QStringLiteral("photo.png")), QSize(64, 48));
    // A missing file is measured as the placeholder that stands in for it; no file name keeps 0.
    EXPECT_EQ(pixelSizeOf(document, QStringLiteral("missing.png")), QSize(200, 150));
    EXPECT_EQ(pixelSizeOf(document, QStringLiteral("none")), QSize(0, 0));
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_TRUE(document.close().ok());
}
