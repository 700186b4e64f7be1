#include "PrintTestSupport.h"

#include "model/DocumentProperties.h"
#include "model/Page.h"
#include "model/StoredValues.h"
#include "model/settings/ApplicationDefaults.h"
#include "model/settings/DocumentDefaults.h"
#include "print/PrintDocument.h"
#include "structure/PrintedPageView.h"
#include "structure/PrintedParagraphText.h"
#include "structure/PrintedParagraph.h"
#include "structure/PrintedParagraphsView.h"
#include "text/ParagraphTextDocument.h"

using namespace qw;
using printtest::PrintTest;

namespace {

using PrintCopySettingsTest = PrintTest;

std::unique_ptr<PrintedPageView> printedPage(PrintDocument &copy, Page &page)
{
    PrintedViewContext context;
    context.document = &copy;
    context.pageWidth = 600;
    // Every paragraph open, so that each prints its text.
    context.printingWholeDocument = true;
    auto view = std::make_unique<PrintedPageView>(&page, context);
    view->layoutForWidth(600);
    return view;
}

// Every printed object reads the document's fonts and paragraph style; the print copy decodes each of
// them once for the whole run, and the printed text takes what the document's settings said when it
// printed.
TEST_F(PrintCopySettingsTest, ThePrintCopyDecodesItsSettingsOnceAndThePrintedTextUsesThem)
{
    Page *page = fillFirstPage(30, 2);
    ASSERT_NE(page, nullptr);
    const Font chosen(QStringLiteral("DejaVu Serif"), 17.0);
    document->documentDefaults()->setParagraphTextFont(chosen);
    ASSERT_TRUE(document->save().ok());

    Result<std::unique_ptr<PrintDocument>> copy = PrintDocument::open(*document);
    ASSERT_TRUE(copy) << copy.error().localizedDescription.toStdString();
    Page *printed = findObject<Page>(*(*copy)->objectContext(), page->identifier());
    ASSERT_NE(printed, nullptr);
    const DocumentDefaults &settings = *(*copy)->documentDefaults();

    std::unique_ptr<PrintedPageView> first = printedPage(**copy, *printed);
    const int decodedForFirstPage = settings.decodeCount();
    // At most the nine fonts and the paragraph style, however many paragraphs the page holds.
    EXPECT_GT(decodedForFirstPage, 0);
    EXPECT_LE(decodedForFirstPage, 10);
    QList<const PrintedParagraphText *> texts;
    for (const PrintedParagraph *paragraph : first->paragraphsView()->allParagraphs())
        if (paragraph->printedText())
            texts.append(paragraph->printedText());
    ASSERT_GE(texts.size(), 30);
    for (const PrintedParagraphText *text : texts) {
        EXPECT_EQ(text->textDocument().defaultFont().family(), chosen.family());
        EXPECT_DOUBLE_EQ(text->textDocument().defaultFont().pointSizeF(), chosen.toQFont().pointSizeF());
    }

    // The next printed object decodes nothing again.
    first.reset();
    std::unique_ptr<PrintedPageView> second = printedPage(**copy, *printed);
    EXPECT_EQ(settings.decodeCount(), decodedForFirstPage);
}

// The window's document decodes its settings at each read: a change made through the row itself (an
// undo, another window) shows at once.
TEST_F(PrintCopySettingsTest, TheWindowsDocumentReadsChangedSettingsAtOnce)
{
    DocumentDefaults &settings = *document->documentDefaults();
    const Font before = settings.paragraphTextFont();
    settings.documentProperties()->setValue(DefaultsKey::paragraphTextFont,
                                            storedvalues::encode(before.withSize(before.pointSize() + 5),
                                                                 ValueTransformerName::font));
    EXPECT_DOUBLE_EQ(settings.paragraphTextFont().pointSize(), before.pointSize() + 5);
}

} // namespace
