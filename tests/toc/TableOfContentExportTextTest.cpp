/*
 * Checks the attributed text that TableOfContentExportText builds from a table of contents, a base
 * paragraph style and the document's settings. The fixture sets known fonts and an indent step, a
 * test builds an outline and fake list pages, and exportText produces the result. linesOf then
 * cuts the text into runs of equal attributes, so wording, font, indent and tab stop can be
 * compared run by run. The extraPages hook must be set before createDynamicPages, since that call
 * reads it.
 */
#include "NavigationFixture.h"

#include "model/ListObjectProtocol.h"
#include "model/settings/ApplicationDefaults.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/UserDefaults.h"
#include "toc/TableOfContentExportText.h"

using namespace qw;
using namespace qw::test;

namespace {

// A list page that only reports its entries and page number.
class NumberedList : public ListObjectProtocol
{
public:
    NumberedList(DynamicPageType type, qint64 entries, qint64 pageNumber)
        : type_(type), entries_(entries), pageNumber_(pageNumber)
    {
    }

    qint64 numberOfEntries() const override { return entries_; }
    QMetaObject::Connection onObjectDidChange(const QObject *, std::function<void()>) override { return {}; }
    Displayable *nextDisplayable(PageController *) override { return nullptr; }
    Displayable *previousDisplayable(PageController *) override { return nullptr; }
    DisplayableID id() const override { return dynamicPageID(type_); }
    qint64 number() const override { return 1; }
    qint64 pageNumber() const override { return pageNumber_; }

private:
    DynamicPageType type_;
    qint64 entries_;
    qint64 pageNumber_;
};

// One run of equal attributes, which may span several lines of text: neighbouring lines that look
// the same arrive as a single entry.
struct Line
{
    QString text;
    // Empty for a run without a font, such as the separators.
    std::optional<Font> font;
    // The head indent, or -1 when the run has no paragraph style, which tells a bare separator
    // from a line indented by 0.
    double indent = 0;
    bool hasTabStop = false;
};

// The text cut into runs of equal attributes, each described by its font, indent and tab stop.
std::vector<Line> linesOf(const AttributedString &text)
{
    std::vector<Line> lines;
    for (const auto &[range, attributes] : text.runs()) {
        const std::optional<ParagraphStyle> style = attributes.paragraphStyle();
        // True only for exactly one left-aligned stop at 400; a further stop or another position
        // counts as none.
        const bool oneTabStop = style && style->tabStops == QList<TabStop>{TabStop{TextAlignment::left, 400.0}};
        lines.push_back({text.string().mid(range.location, range.length), attributes.font(),
                         style ? style->headIndent : -1.0, oneTabStop});
    }
    return lines;
}

class TableOfContentExportTextTest : public NavigationFixture
{
protected:
    void SetUp() override
    {
        NavigationFixture::SetUp();
        // The preferences file lies in the fixture's folder, so each test works with its own
        // defaults.
        userDefaults = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("preferences.ini")));
        applicationDefaults = std::make_unique<ApplicationDefaults>(*userDefaults);
        settings = std::make_unique<DocumentDefaults>(applicationDefaults.get());
        settings->setObjectContext(context.get());
        settings->loadDocumentProperties();
        // One step per level: sections are expected at 20, chapters at 40, pages at 60 and
        // paragraphs at 80.
        settings->setParagraphIndent(20);
        settings->setTocTitleFont(Font::systemFont(15, FontWeight::semibold));
        // The export is expected to use the next lighter weight than the one set: bold sections
        // become semibold, semibold chapters medium and medium pages regular. The title of the
        // contents keeps its font.
        settings->setSectionTitleFont(Font(QStringLiteral("DejaVu Serif"), 14, FontWeight::bold));
        settings->setChapterTitleFont(Font(QStringLiteral("DejaVu Serif"), 13, FontWeight::semibold));
        settings->setPageTitleFont(Font(QStringLiteral("DejaVu Sans"), 12, FontWeight::medium));
        settings->setParagraphTitleFont(Font(QStringLiteral("DejaVu Sans"), 14));
        // A value the export has no reason to touch, so finding it again on a line shows that the
        // base style was carried over.
        base.lineHeightMultiple = 1.2;
    }

    AttributedString exportText() const
    {
        // The local variable hides the method of the same name, hence the explicit this.
        auto *tableOfContent = dynamic_cast<TableOfContentObject *>(this->tableOfContent());
        // ASSERT_NE cannot be used in a function that returns a value, so the null case is
        // reported here and answered with an empty text below.
        EXPECT_NE(tableOfContent, nullptr);
        return tableOfContent ? TableOfContentExportText::attributedList(*tableOfContent, base, *settings) : AttributedString();
    }

    // Each of these three is built on the one before, so the declaration order matters: members
    // are destroyed in reverse, the settings first.
    std::unique_ptr<UserDefaults> userDefaults;
    std::unique_ptr<ApplicationDefaults> applicationDefaults;
    std::unique_ptr<DocumentDefaults> settings;
    ParagraphStyle base = ParagraphStyle::defaultStyle();
};

} // namespace

TEST_F(TableOfContentExportTextTest, ListsEveryLevelDownToTopLevelParagraphsThenTheListPagesWithEntries)
{
    document->extraPages = [](PageControllerDocument::DynamicPages &pages) {
        // Entries decide whether a list gets a line: this one has two and appears with page number
        // 9, while the list of figures below has none and is left out.
        pages.emplace_back(DynamicPageType::listOfTables, std::make_unique<NumberedList>(DynamicPageType::listOfTables, 2, 9));
        pages.emplace_back(DynamicPageType::listOfFigures, std::make_unique<NumberedList>(DynamicPageType::listOfFigures, 0, 10));
        // Held under the wrong kind: not the list of movies.
        pages.emplace_back(DynamicPageType::listOfMovies, std::make_unique<NumberedList>(DynamicPageType::listOfPdfs, 3, 11));
        pages.emplace_back(DynamicPageType::listOfLinkTargets,
                           std::make_unique<NumberedList>(DynamicPageType::listOfLinkTargets, 1, 12));
    };
    pageController->createDynamicPages();
    Section *part = makeSection(1.0);
    part->setTitle(QStringLiteral("Part"));
    Chapter *basics = makeChapter(part, 1.0);
    basics->setTitle(QStringLiteral("Basics"));
    Page *intro = makePage(basics, 1.0);
    intro->setTitle(QStringLiteral("Intro"));
    Paragraph *first = makeParagraph(intro, 1.0);
    first->setTitle(QStringLiteral("A"));
    // A paragraph under another paragraph is not top-level, so "A1" must not show up in the text.
    auto *sub = context->insert<Paragraph>(EntityName::paragraph);
    sub->setTitle(QStringLiteral("A1"));
    sub->setParent(first);
    makeParagraph(intro, 2.0)->setTitle(QStringLiteral("B"));
    // Without a title the line still has its number and dash, "Chapter 2 - ", followed directly by
    // the leader.
    Chapter *untitled = makeChapter(part, 2.0);
    // Hidden sections and chapters are exported like shown ones, with their numbers and titles.
    Section *hidden = makeSection(2.0, true);
    hidden->setTitle(QStringLiteral("Hidden"));
    Chapter *hiddenChapter = makeChapter(hidden, 1.0, true);
    hiddenChapter->setTitle(QStringLiteral("Secret"));

    const AttributedString text = exportText();

    // The tail of a numbered line: for page 9 it is two spaces, three dots, two spaces, a tab, "9"
    // and a carriage return. The tab jumps to the stop at 400.
    const auto leader = [](qint64 pageNumber) { return QStringLiteral("  ...  \t") + QString::number(pageNumber) + u'\r'; };
    const Font pageFont(QStringLiteral("DejaVu Sans"), 12, FontWeight::regular);
    // Paragraph lines have no page number. "A" and "B" share one entry because their attributes
    // are equal, and so do the two list pages.
    const std::vector<Line> expected{
        {QStringLiteral("Table of Contents \r"), Font::systemFont(15, FontWeight::semibold), 0, false},
        {QStringLiteral("Section 1 - Part") + leader(part->pageNumber()),
         Font(QStringLiteral("DejaVu Serif"), 14, FontWeight::semibold), 20, true},
        {QStringLiteral("Chapter 1 - Basics") + leader(basics->pageNumber()),
         Font(QStringLiteral("DejaVu Serif"), 13, FontWeight::medium), 40, true},
        {QStringLiteral("Intro") + leader(intro->pageNumber()), pageFont, 60, true},
        {QStringLiteral("A\rB\r"), Font(QStringLiteral("DejaVu Sans"), 10, FontWeight::light), 80, true},
        {QStringLiteral("Chapter 2 - ") + leader(untitled->pageNumber()),
         Font(QStringLiteral("DejaVu Serif"), 13, FontWeight::medium), 40, true},
        {QStringLiteral("Section 2 - Hidden") + leader(hidden->pageNumber()),
         Font(QStringLiteral("DejaVu Serif"), 14, FontWeight::semibold), 20, true},
        {QStringLiteral("Chapter 1 - Secret") + leader(hiddenChapter->pageNumber()),
         Font(QStringLiteral("DejaVu Serif"), 13, FontWeight::medium), 40, true},
        {QStringLiteral("\r\r"), std::nullopt, -1, false},
        {QStringLiteral("List of Tables") + leader(9) + QStringLiteral("List of Anchors") + leader(12), pageFont, 0, true},
        {QStringLiteral("\r"), std::nullopt, -1, false},
    };
    const std::vector<Line> lines = linesOf(text);
    // The loop indexes both vectors by the same number, so a difference in length has to end the
    // test here.
    ASSERT_EQ(lines.size(), expected.size()) << text.string().toStdString();
    for (size_t index = 0; index < lines.size(); ++index) {
        SCOPED_TRACE(expected[index].text.toStdString());
        EXPECT_EQ(lines[index].text, expected[index].text);
        EXPECT_EQ(lines[index].font, expected[index].font);
        EXPECT_EQ(lines[index].indent, expected[index].indent);
        EXPECT_EQ(lines[index].hasTabStop, expected[index].hasTabStop);
    }
    // The lines keep the rest of the given style, and the title line has it unchanged.
    EXPECT_EQ(text.attributesAt(0).paragraphStyle(), base);
    EXPECT_EQ(text.attributesAt(text.string().indexOf(u'I')).paragraphStyle()->lineHeightMultiple, 1.2);
    EXPECT_EQ(text.attributesAt(0).size(), 2);
}

TEST_F(TableOfContentExportTextTest, WithoutSectionsOrEntriesOnlyTheTitleAndSeparatorsRemain)
{
    document->extraPages = [](PageControllerDocument::DynamicPages &pages) {
        pages.emplace_back(DynamicPageType::listOfTables, std::make_unique<NumberedList>(DynamicPageType::listOfTables, 0, 2));
    };
    pageController->createDynamicPages();
    // One carriage return ends the title, two separate the outline from the lists and one closes
    // the text.
    EXPECT_EQ(exportText().string(), QStringLiteral("Table of Contents \r\r\r\r"));

    // A table of contents whose document is gone.
    TableOfContentObject orphan;
    const AttributedString text = TableOfContentExportText::attributedList(orphan, base, *settings);
    EXPECT_EQ(text.string(), QStringLiteral("Table of Contents \r\r\r\r"));
    EXPECT_TRUE(text.attributesAt(text.length() - 1).isEmpty());
}
