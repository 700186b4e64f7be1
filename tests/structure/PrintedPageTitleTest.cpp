#include "PageViewTestSupport.h"

#include "model/Page.h"
#include "structure/PageTitleField.h"
#include "structure/PrintedPageTitle.h"


using namespace qw;

namespace {

// The painted title of a printed page must look exactly as the window's page title field prints: the
// same size, the text in the same font and place, the placeholder where there is no title.
class PrintedPageTitleTest : public PageViewTest {};

struct PrintedTitleCase
{
    const char *name;
    QString title;
    bool noPage;
    double pointSize;
    int width;
};

TEST_F(PrintedPageTitleTest, PaintsWhatTheWindowsTitleFieldPrints)
{
    const std::vector<PrintedTitleCase> cases{
        {"a title", QStringLiteral("Cell Division and Mitosis"), false, 18, 500},
        {"a title wider than the page shows its end", QStringLiteral("A very long title ").repeated(6), false, 18, 300},
        {"an empty title shows the placeholder", QString(), false, 18, 500},
        {"no page shows the placeholder", QString(), true, 18, 500},
        {"a larger font", QStringLiteral("Osmosis"), false, 30, 400},
        // Right-to-left titles read from the right, as the field shows them.
        {"a Hebrew title", QStringLiteral("כותרת עברית 42 עם Latin"), false, 18, 500},
        {"an Arabic title", QStringLiteral("عنوان الصفحة 7 中文標題"), false, 18, 500},
        {"a right-to-left title wider than the page", QStringLiteral("כותרת עברית ").repeated(12), false, 18, 300},
    };
    for (const PrintedTitleCase &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Page *shown = testCase.noPage ? nullptr : page();
        if (shown)
            shown->setTitle(testCase.title);
        settle();
        QFont font = QApplication::font();
        font.setPointSizeF(testCase.pointSize);

        auto *window = new PageTitleField(shown, false);
        window->refresh(font);
        const QImage expected = renderedInColumn(*window, testCase.width);
        delete window;

        PrintedPageTitle painted(shown, font);
        const QImage actual = renderedInColumn(painted, testCase.width);
        ASSERT_EQ(actual.size(), expected.size());
        EXPECT_TRUE(actual == expected);
        QImage blank(actual.size(), QImage::Format_RGB32);
        blank.fill(Qt::white);
        EXPECT_NE(actual, blank);
    }
}

} // namespace
