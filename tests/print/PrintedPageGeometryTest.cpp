#include "PrintedItemSupport.h"

#include "media/MediaViews.h"
#include "model/Note.h"
#include "model/settings/DocumentDefaults.h"
#include "structure/PrintedParagraph.h"
#include "structure/PrintedParagraphText.h"
#include "structure/PrintedParagraphsView.h"

#include <QStringList>

using namespace qw;

namespace {

QString rectText(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Every printed paragraph of a page, depth first, in the page's coordinates: its rectangle, its title
// line and where its text stands ("closed" without one); then the item frames and the page's height.
QStringList pageGeometry(const PrintedPageView &page)
{
    QStringList shown;
    const QPoint offset = page.paragraphsView()->mapTo(&page, QPoint());
    for (const PrintedParagraph *paragraph : page.paragraphsView()->allParagraphs()) {
        const QPoint textOrigin = paragraph->printedTextOrigin() + offset;
        const QString text = paragraph->printedText() ? QStringLiteral("text at %1,%2").arg(textOrigin.x()).arg(textOrigin.y())
                                                      : QStringLiteral("closed");
        shown.append(QStringLiteral("%1 | title %2 | %3")
                         .arg(rectText(paragraph->rect().translated(offset)),
                              rectText(paragraph->titleLineRect().translated(offset)), text));
    }
    for (const QRectF &frame : page.itemFrames())
        shown.append(QStringLiteral("item ") + rectText(frame.toRect()));
    shown.append(QStringLiteral("page height %1").arg(page.height()));
    return shown;
}

class PrintedPageGeometryTest : public printtest::PrintTest
{
protected:
    void SetUp() override
    {
        printtest::PrintTest::SetUp();
        registerMediaViews();
    }

    Paragraph *addParagraph(Paragraph *parent, const QString &title, bool open, int words)
    {
        auto *paragraph = document->objectContext()->insert<Paragraph>(EntityName::paragraph);
        if (parent) {
            paragraph->setParent(parent);
        } else {
            paragraph->setParagraphSortNumber(++paragraphs);
            paragraph->setPage(firstPage());
        }
        paragraph->setTitle(title);
        paragraph->setValue(QStringLiteral("isDisplayed"), open);
        paragraph->setText(AttributedString(QStringList(words, QStringLiteral("Osmosis moves water")).join(u' ')));
        return paragraph;
    }

    int paragraphs = 0;
};

// The printed page places its paragraphs where the window's layouts place them: 6 points apart at the
// left, each as wide as its title line and text ask (no wider than the page), a closed paragraph its title
// line alone, an open one its text one indent in below the title line, then its sub-paragraphs across
// the rest of its width. An item's view stands over its text, and when it settles to a new frame after
// the first layout (a figure measures its legend) the paragraphs below move down and the page grows.
TEST_F(PrintedPageGeometryTest, ParagraphsStandWhereTheWindowsLayoutsPlaceThem)
{
    document->documentDefaults()->setParagraphIndent(24);
    addParagraph(nullptr, QStringLiteral("Closed"), false, 20);
    addParagraph(nullptr, QStringLiteral("Open"), true, 20);
    Paragraph *nested = addParagraph(nullptr, QStringLiteral("Nested"), true, 6);
    Paragraph *below = addParagraph(nested, QStringLiteral("Below"), true, 12);
    addParagraph(below, QStringLiteral("Deeper"), true, 3);
    addParagraph(nested, QStringLiteral("Closed below"), false, 3);
    Paragraph *noted = addParagraph(nullptr, QStringLiteral("Noted"), true, 15);
    createNoteForParagraph(noted)->setText(AttributedString(QStringLiteral("A note beside the text.")));
    Paragraph *illustrated = addParagraph(nullptr, QStringLiteral("Illustrated"), true, 25);
    printtest::figureAt(*document, *illustrated, 30);
    addParagraph(illustrated, QStringLiteral("After the figure"), true, 2);
    addParagraph(nullptr, QString(), true, 4);

    // Each paragraph's rectangle, title line and text origin as the window's layouts placed them, the
    // item's frame and the page's height, at two page widths.
    struct Expected
    {
        int width;
        std::vector<const char *> geometry;
    };
    const std::vector<Expected> cases{
        {500,
         {
             "30,93 148x25 | title 30,93 148x25 | closed",
             "30,124 148x25 | title 30,124 148x25 | closed",
             "30,155 440x95 | title 30,155 440x25 | text at 54,180",
             "30,256 440x182 | title 30,256 440x25 | text at 54,281",
             "54,304 416x109 | title 54,304 416x25 | text at 78,329",
             "78,376 392x37 | title 78,376 392x25 | text at 102,401",
             "54,413 416x25 | title 54,413 416x25 | closed",
             "30,444 440x118 | title 30,444 440x25 | text at 54,469",
             "30,568 440x265 | title 30,568 440x25 | text at 54,593",
             "54,796 416x37 | title 54,796 416x25 | text at 78,821",
             "30,839 440x48 | title 30,839 440x25 | text at 54,864",
             "item 104,621 120x94",
             "page height 917",
         }},
        {700,
         {
             "30,93 148x25 | title 30,93 148x25 | closed",
             "30,124 148x25 | title 30,124 148x25 | closed",
             "30,155 640x72 | title 30,155 640x25 | text at 54,180",
             "30,233 640x170 | title 30,233 640x25 | text at 54,258",
             "54,281 616x97 | title 54,281 616x25 | text at 78,306",
             "78,341 592x37 | title 78,341 592x25 | text at 102,366",
             "54,378 616x25 | title 54,378 616x25 | closed",
             "30,409 640x83 | title 30,409 640x25 | text at 54,434",
             "30,498 640x230 | title 30,498 640x25 | text at 54,523",
             "54,691 616x37 | title 54,691 616x25 | text at 78,716",
             "30,734 640x37 | title 30,734 640x25 | text at 54,759",
             "item 104,551 120x94",
             "page height 801",
         }},
    };
    for (const Expected &expected : cases) {
        const int width = expected.width;
        SCOPED_TRACE(width);
        const PrintedViewContext context = printtest::printedContext(document, width, false);
        PrintedPageView page(firstPage(), context);
        printtest::settlePrintedPage(page, width);
        QStringList wanted;
        for (const char *line : expected.geometry)
            wanted.append(QString::fromLatin1(line));
        EXPECT_EQ(pageGeometry(page).join(u'\n').toStdString(), wanted.join(u'\n').toStdString());
    }
}

} // namespace
