#include "window/WindowTestSupport.h"
#include "window/TestAppearance.h"

#include "model/Page.h"
#include "model/settings/ApplicationDefaults.h"
#include "platform/UserDefaults.h"
#include "structure/PageViewRegistration.h"
#include "support/MainQueueDrain.h"
#include "text/ParagraphTextEdit.h"
#include "window/ColorSchemePalette.h"
#include "window/ContentView.h"
#include "window/DocumentBackground.h"
#include "window/PagePalette.h"

#include <QApplication>
#include <QLineEdit>
#include <QTextEdit>

using namespace qw;

namespace {

class PageTextOnBackgroundTest : public WindowDocumentTest
{
protected:
    void useAppearance(qint64 scheme) { appearance_.use(scheme); }

private:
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
        defaults.setBackgroundStandard(false);
        defaults.setBackgroundCustomColor(false);
        defaults.setBackgroundImageName(QStringLiteral("paper4"));
        ContentView view(document);
        view.resize(1000, 800);
        view.show();
        test::drainMainQueue();
        document->pageController()->setDisplayedObjectID(page()->id());
        test::drainMainQueue();
        QCoreApplication::processEvents();
        test::drainMainQueue();

        const QColor paper = DocumentBackground::shownColor(view.contentViewState());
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

} // namespace
