/*
 * Checks the attributed text that a document's item lists and its anchor list give for export, by
 * cutting it into runs and comparing characters, font, link and paragraph style with the expected
 * ones. The tests attach tables, file references or anchors to a small two-chapter document and
 * then ask for the text, which follows the document and its settings as they stand at that call.
 * Neighbouring stretches with equal attributes come back as one run, so an expected run can join
 * the end of one entry to the start of the next.
 */
#include "ExportFixture.h"

#include "lists/AnchorListExportText.h"
#include "lists/ItemListExportText.h"
#include "lists/ListOfFileReferencesObject.h"
#include "model/DataTable.h"
#include "model/FileReference.h"

namespace qw::test {
namespace {

// Section 1 with chapter 1 (page "One": paragraph `first`) and chapter 2 (page "Two": paragraph `second`
// with a note).
class ItemListExportTextTest : public ExportFixture
{
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        section = makeSection(1.0, QStringLiteral("Part"));
        one = makePage(makeChapter(section, 1.0), 1.0, QStringLiteral("One"));
        two = makePage(makeChapter(section, 2.0), 1.0, QStringLiteral("Two"));
        first = makeParagraph(one, 1.0, QStringLiteral("first text"));
        second = makeParagraph(two, 1.0, QStringLiteral("second text"));
        note = makeNote(second, QStringLiteral("note"));
    }

    // Attaches at a character position in the text of a paragraph or a note. The list sorts by
    // that position, whatever the order of the calls.
    DataTable *addTable(TextHolder holder, qint64 index, const QString &legend)
    {
        DataTable *table = holder.attachTable(nullptr, index);
        table->setLegend(legend);
        return table;
    }

    // Builds the text anew, so a setting changed between two calls shows in the second.
    AttributedString tableList() const { return ItemListExportText::attributedList(*tables(), baseStyle); }

    // One whole entry: "1.1.1", "Flow rates" and page 4 give "1.1.1 - Flow rates  ...  ", a tab,
    // "4" and a carriage return. The tab leads to the stop at 400 in entryStyle().
    static QString line(const QString &location, const QString &legend, qint64 pageNumber)
    {
        return location + QStringLiteral(" - ") + legend + QStringLiteral("  ...  \t") + QString::number(pageNumber) + u'\r';
    }

    Section *section = nullptr;
    Page *one = nullptr;
    Page *two = nullptr;
    Paragraph *first = nullptr;
    Paragraph *second = nullptr;
    Note *note = nullptr;
};

TEST_F(ItemListExportTextTest, ItemLinesGiveLocationShortLegendAndPageInDocumentOrder)
{
    // Attached first but listed last, as the note belongs to chapter 2. The return inside the
    // legend has to come out as a space, or it would split the entry into two paragraphs.
    addTable(TextHolder(note), 0, QStringLiteral("In the\rnote"));
    // 51 characters come out as 47 and three dots, 50 in all.
    addTable(TextHolder(first), 5, QString(51, u'x'));
    addTable(TextHolder(first), 1, QStringLiteral("Flow rates"));

    settings->setParagraphItemCountPerChapter(false);
    const AttributedString numberedThroughTheDocument = tableList();
    // The three entries share font and style and so form a single run. The count runs on from
    // chapter 1 into chapter 2, which makes the third entry 1.2.3.
    EXPECT_EQ(runsOf(numberedThroughTheDocument),
              (std::vector<Run>{
                  {QStringLiteral("List of Tables\r"), tocTitleFont, std::nullopt, baseStyle},
                  {line(QStringLiteral("1.1.1"), QStringLiteral("Flow rates"), one->pageNumber()) +
                       line(QStringLiteral("1.1.2"), QString(47, u'x') + QStringLiteral("..."), one->pageNumber()) +
                       line(QStringLiteral("1.2.3"), QStringLiteral("In the note"), two->pageNumber()),
                   entryFont, std::nullopt, entryStyle()},
                  {QStringLiteral("\r"), std::nullopt, std::nullopt, std::nullopt},
              }));
    // Run records just font, link and style; this rules out attributes of other kinds on the
    // closing return as well.
    EXPECT_TRUE(numberedThroughTheDocument.attributesAt(numberedThroughTheDocument.length() - 1).isEmpty());

    // The count now starts again in chapter 2: the note's table goes from 1.2.3 to 1.2.1.
    settings->setParagraphItemCountPerChapter(true);
    EXPECT_TRUE(tableList().string().contains(line(QStringLiteral("1.2.1"), QStringLiteral("In the note"), two->pageNumber())))
        << tableList().string().toStdString();
}

TEST_F(ItemListExportTextTest, MissingLinksOfTheLocationReadZero)
{
    // Chapter 1 under no section: the first part of the location reads 0, the chapter keeps its 1.
    Chapter *withoutSection = makeChapter(nullptr, 1.0);
    Paragraph *inOrphanChapter = makeParagraph(makePage(withoutSection, 1.0), 1.0, QStringLiteral("orphan"));
    addTable(TextHolder(inOrphanChapter), 0, QStringLiteral("orphan"));
    // The match ends at the tab, so the page number is left open.
    EXPECT_TRUE(tableList().string().contains(QStringLiteral("0.1.1 - orphan  ...  \t")))
        << tableList().string().toStdString();

    // Items whose paragraph lies on no page are in no list; their location reads zeros all the same.
    EXPECT_EQ(ItemListExportText::location(makeParagraph(nullptr, 1.0), 2), QStringLiteral("0.0.2"));
    // The last part is the number passed in, even with no paragraph to look at.
    EXPECT_EQ(ItemListExportText::location(nullptr, 4), QStringLiteral("0.0.4"));
}

TEST_F(ItemListExportTextTest, FileReferencesLinkTheirFileNameAndSetTheLegendApart)
{
    FileReference *named = TextHolder(first).attachFileReference(nullptr, 0);
    // The space stays in the file name shown and becomes %20 in the link.
    named->setFilePath(QStringLiteral("/srv/a/My File.pdf"));
    named->setLegend(QStringLiteral("Reading"));
    // Without a path the entry has neither a file name nor the ": " that would part it from the
    // legend.
    FileReference *unnamed = TextHolder(first).attachFileReference(nullptr, 3);
    unnamed->setLegend(QStringLiteral("Nothing"));
    auto *references = list<ListOfFileReferencesObject>(DynamicPageType::listOfFileReferences);

    // Both references sit on page "One", so both entries end alike. The first ending shares its
    // attributes with the location that follows, hence one run for the two.
    const QString trailer = QStringLiteral("  ...  \t") + QString::number(one->pageNumber()) + u'\r';
    EXPECT_EQ(runsOf(ItemListExportText::attributedList(*references, baseStyle)),
              (std::vector<Run>{
                  {QStringLiteral("List of File References\r"), tocTitleFont, std::nullopt, baseStyle},
                  {QStringLiteral("1.1.1 - "), entryFont, std::nullopt, entryStyle()},
                  {QStringLiteral("My File.pdf"), entryFont, QStringLiteral("file:///srv/a/My%20File.pdf"), entryStyle()},
                  {QStringLiteral(": "), entryFont, std::nullopt, entryStyle()},
                  {QStringLiteral("Reading"), legendFont, std::nullopt, entryStyle()},
                  {trailer + QStringLiteral("1.1.2 - "), entryFont, std::nullopt, entryStyle()},
                  {QStringLiteral("Nothing"), legendFont, std::nullopt, entryStyle()},
                  {trailer, entryFont, std::nullopt, entryStyle()},
                  {QStringLiteral("\r"), std::nullopt, std::nullopt, std::nullopt},
              }));
}

TEST_F(ItemListExportTextTest, AnEmptyListGivesItsTitleAndAGoneDocumentNothing)
{
    // With no entries, the title's return is followed directly by the closing one.
    EXPECT_EQ(tableList().string(), QStringLiteral("List of Tables\r\r"));
    EXPECT_EQ(AnchorListExportText::attributedList(*anchors(), baseStyle).string(), QStringLiteral("List of Anchors\r\r"));

    // Lists made on their own, attached to no document, give no title either.
    ListOfTablesObject detachedTables;
    ListOfLinkTargetsObject detachedAnchors;
    EXPECT_TRUE(ItemListExportText::attributedList(detachedTables, baseStyle).isEmpty());
    EXPECT_TRUE(AnchorListExportText::attributedList(detachedAnchors, baseStyle).isEmpty());
}

TEST_F(ItemListExportTextTest, AnchorLinesGiveLabelExcerptAndPage)
{
    first->setText(AttributedString(QStringLiteral("Alpha beta gamma.")));
    // Position 6 is the "b" of "beta" in the text set above.
    LinkTarget *named = makeAnchor(first, 6);
    named->setName(QStringLiteral("Beta"));
    // An anchor in no paragraph announces nothing. It is still found because the list is first
    // read after it was made. With no name and no excerpt, its entry is just location, dots and
    // page 0.
    LinkTarget *loose = makeAnchor(nullptr, 0);
    loose->setName(QString());

    const AttributedString text = AnchorListExportText::attributedList(*anchors(), baseStyle);

    // Anchors without a paragraph come first.
    EXPECT_EQ(runsOf(text), (std::vector<Run>{
                                {QStringLiteral("List of Anchors\r"), tocTitleFont, std::nullopt, baseStyle},
                                {QStringLiteral("0.0.1 - ") + QStringLiteral("  ...  \t0\r") + QStringLiteral("1.1.2 - Beta"),
                                 entryFont, std::nullopt, entryStyle()},
                                {named->textExcerpt(), legendFont, std::nullopt, entryStyle()},
                                {QStringLiteral("  ...  \t") + QString::number(one->pageNumber()) + u'\r', entryFont,
                                 std::nullopt, entryStyle()},
                                {QStringLiteral("\r"), std::nullopt, std::nullopt, std::nullopt},
                            }));
    // The expected run takes its text from the anchor itself, so this makes sure that there is
    // some.
    EXPECT_FALSE(named->textExcerpt().isEmpty());
}

} // namespace
} // namespace qw::test
