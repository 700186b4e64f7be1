/*
 * Builds a whole ContentView over the fixture's document and checks what its text widgets show
 * against the page background. Each case sets the appearance and the document's background
 * defaults first, then makes the view, so the view is built under them. One test compares palette
 * colours with the paper's colour; the other compares a grab of the window, pixel by pixel, with
 * the background painted alone.
 */
#include "window/WindowTestSupport.h"
#include "window/TestAppearance.h"

#include "model/Page.h"
#include "model/settings/ApplicationDefaults.h"
#include "platform/UserDefaults.h"
#include "platform/text/AttributedString.h"
#include "structure/PageViewRegistration.h"
#include "support/MainQueueDrain.h"
#include "text/ParagraphTextEdit.h"
#include "window/ColorSchemePalette.h"
#include "window/ContentPage.h"
#include "window/ContentView.h"
#include "window/DocumentBackground.h"
#include "window/PagePalette.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTextEdit>

using namespace qw;

namespace {

class PageTextOnBackgroundTest : public WindowDocumentTest
{
protected:
    void useAppearance(qint64 scheme) { appearance_.use(scheme); }

    // Shows the test page in `view` and lets its paragraph views settle.
    void showPage(ContentView &view)
    {
        view.resize(1000, 800);
        view.show();
        // Work queued by showing the view runs before the page is chosen. Choosing it can queue
        // more, and the events processed afterwards can too, hence the drains on both sides of
        // processEvents.
        test::drainMainQueue();
        document->pageController()->setDisplayedObjectID(page()->id());
        test::drainMainQueue();
        QCoreApplication::processEvents();
        test::drainMainQueue();
    }

private:
    // As a fixture member it outlives the views, which are locals of the test bodies.
    qw::test::TestAppearance appearance_{userDefaults};
};

// The page's title fields and the paragraphs' editors, made after the window took its palette, write in
// the colours that read on the paper the page shows, in the dark appearance as in the light one.
TEST_F(PageTextOnBackgroundTest, TheTitlesAndTextsWriteInColoursThatReadOnThePaper)
{
    registerPageViews();
    for (Paragraph *paragraph : page()->sortedParagraphs())
        paragraph->setValue(QStringLiteral("isDisplayed"), true);
    for (const qint64 scheme : {1, 2}) {
        SCOPED_TRACE(scheme == 1 ? "light appearance" : "dark appearance");
        useAppearance(scheme);
        DocumentDefaults &defaults = *document->documentDefaults();
        // With the standard background and the custom colour both off, the image is left to decide
        // the paper.
        defaults.setBackgroundStandard(false);
        defaults.setBackgroundCustomColor(false);
        defaults.setBackgroundImageName(QStringLiteral("paper4"));
        ContentView view(document);
        showPage(view);

        const QColor paper = DocumentBackground::shownColor(view.contentViewState());
        // Without this the loop below could pass on title fields alone.
        ASSERT_FALSE(view.findChildren<ParagraphTextEdit *>().isEmpty());
        QList<QWidget *> editors;
        for (QTextEdit *editor : view.findChildren<QTextEdit *>())
            editors.append(editor);
        for (QLineEdit *field : view.findChildren<QLineEdit *>())
            editors.append(field);
        for (const QWidget *editor : editors) {
            SCOPED_TRACE(editor->metaObject()->className());
            EXPECT_GE(PagePalette::contrastRatio(editor->palette().color(QPalette::Text), paper), 4.5)
                << editor->palette().color(QPalette::Text).name().toStdString() << " on " << paper.name().toStdString();
        }
    }
}

// The editors paint the page background under their text themselves: it shows there as around them in
// both appearances, a texture's tiles lining up with the window's, not a flat colour nor tiles of their own.
TEST_F(PageTextOnBackgroundTest, TheTextAreasShowThePaperLinedUpWithTheWindow)
{
    registerPageViews();
    for (Paragraph *paragraph : page()->sortedParagraphs())
        paragraph->setText(AttributedString(QStringList(20, QStringLiteral("Osmosis moves water across a membrane.")).join(u' ')));
    const struct
    {
        const char *name;
        qint64 scheme;
        QString paper;
    } cases[] = {
        {"paper, light appearance", 1, QStringLiteral("paper4")},
        {"paper, dark appearance", 2, QStringLiteral("paper4")},
        {"standard background, dark appearance", 2, QString()},
    };
    for (const auto &[name, scheme, paper] : cases) {
        SCOPED_TRACE(name);
        useAppearance(scheme);
        DocumentDefaults &defaults = *document->documentDefaults();
        // An empty name stands for the standard background and clears the image; "paper4" turns
        // the standard one off and sets the image.
        defaults.setBackgroundStandard(paper.isEmpty());
        defaults.setBackgroundCustomColor(false);
        defaults.setBackgroundImageName(paper.isEmpty() ? std::nullopt : std::optional<QString>(paper));
        ContentView view(document);
        // Set in this view's own state before the page is shown, so the paragraphs come up open.
        for (const Paragraph *paragraph : page()->sortedParagraphs())
            view.contentViewState()->paragraphDisplayStates().insert(paragraph->uuid(), true);
        // An animated change could be caught halfway by the grab.
        view.contentPage()->setAnimated(false);
        showPage(view);

        // Both images use one format, so equal colours compare equal as plain pixel values.
        const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage expected(shown.size(), QImage::Format_RGB32);
        {
            QPainter painter(&expected);
            // Painted across the full window rectangle, so tiles start at the window's corner; an
            // editor tiling from its own corner would differ. The enclosing block ends the painter
            // before the image is read.
            DocumentBackground::paint(painter, expected.rect(), view.contentViewState());
        }
        int shownEdits = 0;
        for (const ParagraphTextEdit *edit : view.findChildren<ParagraphTextEdit *>()) {
            // Clipped to the grab, so no pixel outside it is read: a 600 x 300 viewport at (100,
            // 700) in the 1000 x 800 window leaves 600 x 100.
            const QRect area = QRect(edit->viewport()->mapTo(&view, QPoint()), edit->viewport()->size()).intersected(shown.rect());
            if (!edit->isVisibleTo(&view) || area.isEmpty())
                continue;
            // Counted so that the test cannot pass with every editor skipped.
            ++shownEdits;
            // Most of a text area is paper between the letters.
            qint64 paperPixels = 0;
            // QRect's bottom and right are the last pixels inside, hence <=.
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x)
                    paperPixels += shown.pixel(x, y) == expected.pixel(x, y);
            }
            // An area of 600 x 100 has 60,000 pixels, of which more than 36,000 must match; the
            // letters take the rest.
            EXPECT_GT(double(paperPixels) / (double(area.width()) * area.height()), 0.6);
        }
        EXPECT_GT(shownEdits, 0);
    }
}

} // namespace
