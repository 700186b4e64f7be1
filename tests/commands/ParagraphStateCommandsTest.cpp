#include "window/ParagraphStateDocumentTest.h"

#include "commands/InsertionAtSelection.h"
#include "commands/ParagraphNavigation.h"
#include "items/TextHolder.h"
#include "model/ParagraphItem.h"

#include <algorithm>

using namespace qw;

namespace {

using ParagraphStateCommandsTest = ParagraphStateDocumentTest;

// Going to a paragraph displays it; going to its page displays the page and opens the paragraphs above it.
TEST_F(ParagraphStateCommandsTest, NavigationDisplaysTheParagraphOrItsPage)
{
    std::unique_ptr<ParagraphViewState> state = stateOf(bottom);
    ParagraphNavigation(*state).navigateToParagraph();
    EXPECT_TRUE(state->isDisplayedObject());
    ParagraphNavigation(*state).navigateToPage();
    EXPECT_EQ(document->pageController()->displayedObjectID(), page()->id());
    EXPECT_FALSE(state->isDisplayedObject());
    EXPECT_EQ(window.paragraphDisplayStates().value(top->uuid()), true);
}

// Items go in at the start of the text view's selection (0 without a text view) and have the text view
// rebuild its item views; a movie or PDF that cannot be added is told in an alert, a cancelled choice not.
TEST_F(ParagraphStateCommandsTest, InsertionsGoToTheSelection)
{
    std::unique_ptr<ParagraphViewState> state = stateOf(top);
    InsertionAtSelection(*state).insertFigure();
    QObject textView;
    state->setTextViewController(&textView, [] { return qint64(3); });
    InsertionAtSelection(*state).insertTable();
    QList<qint64> locations;
    for (const ParagraphItem *item : TextHolder(top).paragraphItems())
        locations.append(item->characterIndex());
    std::sort(locations.begin(), locations.end());
    EXPECT_EQ(locations, (QList<qint64>{0, 3}));

    QStringList alerts;
    QStringList titles;
    InsertionAtSelection::setFailureAlert([&](const QString &message, const QString &) { alerts.append(message); });
    QString chosen;
    InsertionAtSelection::setFileChooser([&](const InsertionAtSelection::FileChoice &choice) {
        titles.append(choice.title);
        return chosen;
    });
    InsertionAtSelection(*state).insertMovie(); // cancelled
    EXPECT_TRUE(alerts.isEmpty());
    chosen = QStringLiteral("/nonexistent/clip.mp4");
    InsertionAtSelection(*state).insertMovie();
    ParagraphViewState nobody; // neither paragraph nor note
    InsertionAtSelection(nobody).insertPDF();
    EXPECT_EQ(alerts, (QStringList{QStringLiteral("Failure to create a new movie."),
                                   QStringLiteral("Failure to create a new pdf document.")}));
    EXPECT_EQ(titles.value(2), QStringLiteral("PDF Document Selection"));
    InsertionAtSelection::setFailureAlert({});
    InsertionAtSelection::setFileChooser({});
}

} // namespace
