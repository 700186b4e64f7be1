/*
 * Checks that the find command shows the search results page of the frontmost document. The test
 * starts without a document, where the command is off, then opens one, triggers the command and
 * reads the displayed page from that document's page controller.
 */
#include "commands/CommandTestSupport.h"

#include "lists/DynamicPages.h"
#include "model/DynamicPageType.h"
#include "model/PageController.h"


using namespace qw;

namespace {

class FindInDocumentCommandTest : public commandtest::CommandTest
{
};

TEST_F(FindInDocumentCommandTest, ShowsTheSearchPageOfTheFrontmostDocument)
{
    // A document gets its generated pages, the search page among them, as the program gives them.
    QuirewrightDocument::setDynamicPagesMaker(makeDynamicPages);
    launch();
    EXPECT_FALSE(isEnabled(commandIds::findInDocument));
    const QString package = makeDocument(app.delegate(), QStringLiteral("Notes"));
    // The command needs a frontmost document, so opening and settling come before it is triggered.
    ASSERT_NE(app.delegate().openDocument(package), nullptr);
    settle();
    ASSERT_NE(frontmost(), nullptr);

    EXPECT_EQ(action(commandIds::findInDocument)->text(), QStringLiteral("Find in Document..."));
    EXPECT_TRUE(action(commandIds::findInDocument)->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F)));
    EXPECT_TRUE(trigger(commandIds::findInDocument));
    EXPECT_EQ(frontmost()->pageController()->displayedObjectID(), dynamicPageID(DynamicPageType::listOfSearchResults));
}

} // namespace
