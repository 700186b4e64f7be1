/*
 * Checks the text and attributes that OutlineExportText and ParagraphExportText produce for one
 * small outline built in SetUp. Expected strings are put together from the page numbers and note
 * separator the code itself reports and compared whole, while fonts and indents are probed at
 * positions found by indexOf. The chapter test reuses the page's expected string and the section
 * test appends a live chapter export, so layout details are pinned at the lower levels.
 */
#include "DocumentFixture.h"

#include "model/Figure.h"
#include "model/Note.h"
#include "model/OutlineExportText.h"
#include "model/PDFObject.h"
#include "model/ParagraphExportText.h"

using namespace qw;
using namespace qw::test;

namespace {

// Items render as "[<entity>]" so the golden strings show where each one went.
std::optional<AttributedString> bracketedEntity(ParagraphItem *item, bool, const DocumentDefaults &)
{
    // The qualified call picks ManagedObject's entityName even where a derived class overrides or
    // hides it.
    return AttributedString(QLatin1Char('[') + item->ManagedObject::entityName() + QLatin1Char(']'));
}

ParagraphStyle centered()
{
    ParagraphStyle style;
    style.alignment = TextAlignment::center;
    return style;
}

AttributedString styledText(const QString &text, const ParagraphStyle &style)
{
    TextAttributes attributes;
    attributes.set(QString::fromLatin1(TextAttributeKey::paragraphStyle), style);
    return AttributedString(text, attributes);
}

// A section "Part" with a chapter "Basics" of two pages: "Intro" with the paragraphs A (sub-paragraphs A1, A2)
// and B, A with a note, and "Empty" without paragraphs. Paragraph indent 20.
class ExportTextTest : public DocumentFixture
{
protected:
    void SetUp() override
    {
        // Must come first: it opens the store that creates the context and document used below.
        DocumentFixture::SetUp();
        // Creates the settings that outline() dereferences. At 20 per level, A and B are expected
        // at 20, A1 and A2 at 40.
        useDocumentSettings().setParagraphIndent(20);
        section = makeSection(1.0, QStringLiteral("Part"));
        chapter = makeChapter(section, 1.0);
        chapter->setTitle(QStringLiteral("Basics"));
        intro = pageWithOutline(QStringLiteral("A(A1 A2) B"), chapter);
        intro->setTitle(QStringLiteral("Intro"));
        empty = makePage(chapter, 2.0);
        empty->setTitle(QStringLiteral("Empty"));
        // The # characters sit at indexes 3 and 8 of this nine-character text, where the item test
        // places its items. A2 gets no text, which covers the title-only case.
        paragraphTitled(QStringLiteral("A"))->setText(styledText(QStringLiteral("One# two#"), centered()));
        paragraphTitled(QStringLiteral("A1"))->setText(AttributedString(QStringLiteral("Sub")));
        paragraphTitled(QStringLiteral("B"))->setText(AttributedString(QStringLiteral("End")));
        Note *note = context->insert<Note>(EntityName::note);
        note->setParagraph(paragraphTitled(QStringLiteral("A")));
        note->setText(AttributedString(QStringLiteral("Side")));
    }

    OutlineExportText outline() const { return OutlineExportText(false, ParagraphStyle(), *settings, bracketedEntity); }

    // A holder that is not a Paragraph is cast to Note unchecked, so pass only those two types.
    // The index counts characters in the holder's own text.
    template<typename T>
    T *addItem(const QString &entity, ModelObject *holder, qint64 index)
    {
        auto *item = context->insert<T>(entity);
        if (auto *paragraph = dynamic_cast<Paragraph *>(holder))
            item->setParagraph(paragraph);
        else
            item->setNote(static_cast<Note *>(holder));
        item->setCharacterIndex(index);
        return item;
    }

    // The page number is read at the time of the call, so build expected lines after the last
    // change to the outline.
    static QString pageLine(const Page *page) { return page->title() + QStringLiteral("  ...  \t") + QString::number(page->pageNumber()); }

    // A title line ends in one \r, a text together with its note in two. A2 has no text, so B
    // follows its title line without a gap.
    QString introExport() const
    {
        return QStringLiteral("Page - ") + pageLine(intro) + QStringLiteral("\r\r") + QStringLiteral("A\r") +
               QStringLiteral("One# two#") + ParagraphExportText::noteSeparator() + QStringLiteral("Side\r\r") +
               QStringLiteral("A1\rSub\r\r") + QStringLiteral("A2\r") + QStringLiteral("B\rEnd\r\r");
    }

    Section *section = nullptr;
    Chapter *chapter = nullptr;
    Page *intro = nullptr;
    Page *empty = nullptr;
};

// Gives the first match, or -1 if there is none. Chapter and section exports start with their
// contents list, so a line that occurs again further down is probed in the list.
int indexOf(const AttributedString &text, const QString &part)
{
    return int(text.string().indexOf(part));
}

} // namespace

TEST_F(ExportTextTest, pageExportWritesTheHeadingThenEveryParagraphOnceAtItsLevel)
{
    // The expected string takes its number from the same pageNumber(), so comparing the two could
    // not expose an implausible value; this check demands one above 1.
    ASSERT_GT(intro->pageNumber(), 1);
    const AttributedString text = outline().page(intro);
    EXPECT_EQ(text.string(), introExport());

    const ParagraphStyle heading = *text.attributesAt(0).paragraphStyle();
    EXPECT_EQ(heading.tabStops, (QList<TabStop>{{TextAlignment::left, 400.0}}));
    EXPECT_EQ(heading.headIndent, 0.0);
    EXPECT_EQ(*text.attributesAt(0).font(), settings->pageTitleFont());

    struct Case
    {
        QString line;
        double indent;
    };
    for (const Case &expected : {Case{QStringLiteral("A\r"), 20.0}, Case{QStringLiteral("A1\r"), 40.0},
                                 Case{QStringLiteral("A2\r"), 40.0}, Case{QStringLiteral("B\r"), 20.0}}) {
        const TextAttributes title = text.attributesAt(indexOf(text, expected.line));
        // Font and paragraph style, with no further attribute.
        EXPECT_EQ(title.size(), 2) << expected.line.toStdString();
        EXPECT_EQ(*title.font(), settings->paragraphTitleFont());
        EXPECT_EQ(title.paragraphStyle()->headIndent, expected.indent) << expected.line.toStdString();
        EXPECT_EQ(title.paragraphStyle()->firstLineHeadIndent, expected.indent);
    }
    // The text keeps its own style, indented to its paragraph's level; a text without one gets the default.
    const ParagraphStyle body = *text.attributesAt(indexOf(text, QStringLiteral("One"))).paragraphStyle();
    // SetUp set only the alignment on this text, so finding it next to an indent of 20 shows that
    // the export adjusts the stored style instead of replacing it.
    EXPECT_EQ(body.alignment, TextAlignment::center);
    EXPECT_EQ(body.headIndent, 20.0);
    const ParagraphStyle subBody = *text.attributesAt(indexOf(text, QStringLiteral("Sub"))).paragraphStyle();
    EXPECT_EQ(subBody.firstLineHeadIndent, 40.0);
    EXPECT_EQ(subBody.tabStops, ParagraphStyle::defaultStyle().tabStops);
    // Separators carry no attributes.
    EXPECT_TRUE(text.attributesAt(indexOf(text, QStringLiteral("---"))).isEmpty());
}

TEST_F(ExportTextTest, chapterExportListsPagesAndAllParagraphsThenExportsEachPage)
{
    const AttributedString text = outline().chapter(chapter);
    const QString contents = QStringLiteral("Chapter 1 - Basics\r") + pageLine(intro) + QStringLiteral("\rA\rA1\rA2\rB\r") +
                             pageLine(empty) + QLatin1Char('\r');
    EXPECT_EQ(text.string(), contents + introExport() + QStringLiteral("Page - ") + pageLine(empty) + QStringLiteral("\r\r"));

    EXPECT_EQ(*text.attributesAt(0).font(), settings->tocTitleFont());
    EXPECT_EQ(*text.attributesAt(0).paragraphStyle(), ParagraphStyle());
    struct Case
    {
        QString line;
        double indent;
        Font font;
    };
    // Each level below the chapter adds 20: the page line is at 20, A at 40 and A1 at 60.
    // Sub-paragraphs also drop to size 10.
    const Case cases[] = {
        {pageLine(intro), 20.0, settings->pageTitleFont().lighter()},
        {QStringLiteral("\rA\r"), 40.0, settings->paragraphTitleFont().lighter()},
        {QStringLiteral("A1\r"), 60.0, settings->paragraphTitleFont().withSize(10.0).lighter()},
    };
    for (const Case &expected : cases) {
        // A leading \r in the search string is the end of the previous line and carries that
        // line's attributes, so the probe moves one character on to reach the A.
        const int at = indexOf(text, expected.line) + (expected.line.startsWith(QLatin1Char('\r')) ? 1 : 0);
        const TextAttributes line = text.attributesAt(at);
        EXPECT_EQ(*line.font(), expected.font) << expected.line.toStdString();
        EXPECT_EQ(line.paragraphStyle()->headIndent, expected.indent) << expected.line.toStdString();
        EXPECT_EQ(line.paragraphStyle()->tabStops, (QList<TabStop>{{TextAlignment::left, 400.0}}));
    }
}

TEST_F(ExportTextTest, sectionExportListsChaptersPagesAndTopLevelParagraphsThenExportsEachChapter)
{
    const AttributedString text = outline().section(section);
    const QString contents = QStringLiteral("Section 1 - Part\r") + QStringLiteral("Chapter 1 - Basics  ...  \t") +
                             QString::number(chapter->pageNumber()) + QLatin1Char('\r') + pageLine(intro) +
                             QStringLiteral("\rA\rB\r") + pageLine(empty) + QLatin1Char('\r');
    EXPECT_EQ(text.string(), contents + outline().chapter(chapter).string());
    const TextAttributes paragraphLine = text.attributesAt(indexOf(text, QStringLiteral("\rA\r")) + 1);
    // The chapter line adds a level, so A moves from 40 in the chapter's list to 60 here and takes
    // the size 10 that the chapter's list gives to sub-paragraphs.
    EXPECT_EQ(*paragraphLine.font(), settings->paragraphTitleFont().withSize(10.0).lighter());
    EXPECT_EQ(paragraphLine.paragraphStyle()->firstLineHeadIndent, 60.0);
    EXPECT_EQ(*text.attributesAt(indexOf(text, QStringLiteral("Chapter 1"))).font(), settings->sectionTitleFont().lighter());
}

TEST_F(ExportTextTest, emptyLevelsGiveTheirHeadingAlone)
{
    Section *bare = makeSection(2.0, QStringLiteral("Bare"));
    // Has to run before the next line gives this section a chapter, which would then be listed.
    EXPECT_EQ(outline().section(bare).string(), QStringLiteral("Section 2 - Bare\r"));
    Chapter *noPages = makeChapter(bare, 1.0);
    EXPECT_EQ(outline().chapter(noPages).string(), QStringLiteral("Chapter 1 - \r"));
    EXPECT_EQ(outline().page(empty).string(), QStringLiteral("Page - ") + pageLine(empty) + QStringLiteral("\r\r"));
}

TEST_F(ExportTextTest, itemRenderingsStandInFrontOfTheirPlaceholdersFromTheLastOneDown)
{
    Paragraph *a = paragraphTitled(QStringLiteral("A"));
    // Both indexes refer to the original text. Inserting [Figure] at 3 first would push the second
    // # from 8 to 16; working from the end keeps the remaining indexes valid.
    addItem<Figure>(EntityName::figure, a, 3);
    addItem<PDFObject>(EntityName::pdfObject, a, 8);
    addItem<Figure>(EntityName::figure, a, 100); // outside the text: left out
    // Index 0 is inside the text, so only the deletion can keep this item out. The context is not
    // saved afterwards: a pending deletion has to be enough.
    auto *deleted = addItem<Figure>(EntityName::figure, a, 0);
    ASSERT_TRUE(context->deleteObject(deleted).ok());
    addItem<Figure>(EntityName::figure, a->note(), 0);

    const ParagraphExportText paragraphs(false, ParagraphStyle(), *settings, bracketedEntity);
    // Exporting A brings its sub-paragraphs along but stops before its sibling B.
    EXPECT_EQ(paragraphs.paragraph(a).string(),
              QStringLiteral("A\rOne[Figure]# two[PDFObject]#") + ParagraphExportText::noteSeparator() +
                  QStringLiteral("[Figure]Side\r\rA1\rSub\r\rA2\r"));
    // Without a renderer the items are left out.
    const ParagraphExportText withoutItems(false, ParagraphStyle(), *settings, {});
    EXPECT_EQ(withoutItems.body(*a->text(), {}, 0).string(), QStringLiteral("One# two#"));
}

TEST_F(ExportTextTest, notesAddNothingWithoutTextAndIndentTheirTextLikeTheParagraph)
{
    const ParagraphExportText paragraphs(false, ParagraphStyle(), *settings, bracketedEntity);
    Paragraph *b = paragraphTitled(QStringLiteral("B"));
    Note *silent = context->insert<Note>(EntityName::note);
    silent->setParagraph(b);
    EXPECT_TRUE(paragraphs.note(silent, 2).isEmpty());
    // The silent note must not leave a separator behind either.
    EXPECT_EQ(paragraphs.paragraph(b).string(), QStringLiteral("B\rEnd\r\r"));

    // The level comes from the caller: 2 gives 2 x 20 = 40, although A itself is at level 1.
    const AttributedString note = paragraphs.note(paragraphTitled(QStringLiteral("A"))->note(), 2);
    EXPECT_EQ(note.string(), QStringLiteral("Side"));
    EXPECT_EQ(note.attributesAt(0).paragraphStyle()->headIndent, 40.0);
    // A paragraph without text gives its title line only: its note is not exported.
    EXPECT_EQ(paragraphs.paragraph(paragraphTitled(QStringLiteral("A2"))).string(), QStringLiteral("A2\r"));
}
