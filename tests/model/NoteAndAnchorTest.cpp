/*
 * Exercises how notes, anchors (LinkTarget objects) and links are created, numbered, excerpted,
 * shown, synced and deleted. The tests lay out paragraphs from a short outline string, find them
 * again by title, and then act on them through the create functions or the objects' own methods.
 * Document settings are set before a note is made, so that the note can pick them up. Several
 * tests reset DocumentRegistry partway through, which separates what depends on finding the open
 * document from what works through the context alone. ChangeRecorder collects the announced
 * objects, so both the number and the subject of announcements can be compared.
 */
#include "DocumentFixture.h"

#include "model/Link.h"
#include "model/LinkTarget.h"
#include "model/LinkTargetListProtocol.h"
#include "model/Note.h"

using namespace qw;
using namespace qw::test;

namespace {

// The anchor list page of a window, listing what the test gives it.
class AnchorList : public LinkTargetListProtocol
{
public:
    // The overrides down to pageNumber return empty values, so everything this list has to say
    // comes from anchors.
    QMetaObject::Connection onObjectDidChange(const QObject *, std::function<void()>) override { return {}; }
    Displayable *nextDisplayable(PageController *) override { return nullptr; }
    Displayable *previousDisplayable(PageController *) override { return nullptr; }
    DisplayableID id() const override { return {}; }
    qint64 number() const override { return 0; }
    qint64 pageNumber() const override { return 0; }
    qint64 numberOfEntries() const override { return anchors.size(); }
    QList<LinkTarget *> linkTargets() override { return anchors; }

    // The pointers refer to objects of the test's context, and the list deletes none of them.
    // Position is what counts: the anchor at index 0 is expected to be number 1.
    QList<LinkTarget *> anchors;
};

using NoteTest = DocumentFixture;
using AnchorTest = DocumentFixture;

// An ASSERT that fails in here returns from this helper only. The calling test records the failure
// but carries on with its next statement.
void expectNoteText(const Note *note, const Font &font, const ParagraphStyle &style)
{
    const std::optional<AttributedString> text = note->text();
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->string(), QStringLiteral("Note content"));
    const auto runs = text->runs();
    // One run with exactly these two attribute keys means that the font and style cover the whole
    // text and that nothing else was attached to it.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs.front().second.keys(), (QStringList{"font", "paragraphStyle"}));
    EXPECT_EQ(runs.front().second.font(), font);
    EXPECT_EQ(runs.front().second.paragraphStyle(), style);
    EXPECT_TRUE(note->textLines());
}

} // namespace

TEST_F(NoteTest, aNewNoteTakesTheDocumentsFontAndStyleAndAlwaysRuledLines)
{
    DocumentDefaults &documentSettings = useDocumentSettings();
    const Font font(QStringLiteral("Mono"), 11);
    ParagraphStyle style;
    style.paragraphSpacing = 4;
    documentSettings.setParagraphTextFont(font);
    documentSettings.setParagraphTextStyle(style);
    // Switched off on purpose: expectNoteText still expects textLines() to be true, so ruled lines
    // do not follow this setting.
    documentSettings.setTextLines(false);
    pageWithOutline(QStringLiteral("A(A1)"));
    Paragraph *a = paragraphTitled(QStringLiteral("A"));
    Paragraph *a1 = paragraphTitled(QStringLiteral("A1"));

    Note *note = createNoteForParagraph(a);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(a->note(), note);
    EXPECT_EQ(note->paragraph(), a);
    expectNoteText(note, font, style);
    EXPECT_DOUBLE_EQ(note->relativeWidth(), 0.33);

    // A sub-paragraph's note finds the document through its root paragraph's page.
    expectNoteText(createNoteForParagraph(a1), font, style);

    // A paragraph keeps the note it has.
    EXPECT_EQ(createNoteForParagraph(a), note);
    // Three calls were made for two paragraphs, so a total of two shows that the repeated call for
    // A inserted nothing.
    Result<QList<Note *>> notes = context->fetch<Note>(Note::fetchRequest());
    ASSERT_TRUE(notes.ok());
    EXPECT_EQ(notes->size(), 2);
}

TEST_F(NoteTest, aNewNoteWithoutAnOpenDocumentTakesTheFallbacks)
{
    // The document gets its own font so that a note wrongly reading the document's settings would
    // fail the comparison with the application's font.
    useDocumentSettings().setParagraphTextFont(Font(QStringLiteral("Mono"), 11));
    pageWithOutline(QStringLiteral("A"));
    auto *loose = context->insert<Paragraph>(EntityName::paragraph);
    ParagraphStyle fallbackStyle = ParagraphStyle::defaultStyle();
    // The fallback is the default style with this one change, so comparing with the plain default
    // style would fail.
    fallbackStyle.lineHeightMultiple = 1.2;

    // A paragraph that is on no page: the note looks for its document nowhere else.
    expectNoteText(createNoteForParagraph(loose), applicationDefaults->paragraphTextFont(), fallbackStyle);
    // A is still on its page here. With the registry empty, that page no longer leads to an open
    // document, and the same fallbacks apply.
    DocumentRegistry::reset();
    expectNoteText(createNoteForParagraph(paragraphTitled(QStringLiteral("A"))), applicationDefaults->paragraphTextFont(),
                   fallbackStyle);

    // Built directly instead of inserted, so it belongs to no context in which a note could be
    // created. The result is null, as it is for a null paragraph.
    Paragraph unattached;
    EXPECT_EQ(createNoteForParagraph(&unattached), nullptr);
    EXPECT_EQ(createNoteForParagraph(nullptr), nullptr);
}

TEST_F(NoteTest, deletingANoteAnnouncesItOnce)
{
    pageWithOutline(QStringLiteral("A"));
    Paragraph *a = paragraphTitled(QStringLiteral("A"));
    Note *note = createNoteForParagraph(a);
    // Both recorders start after the note has been created, so they hold only what the deletion
    // announces.
    ChangeRecorder notes(context.get(), &DocumentChanges::noteWillBeDeleted);
    ChangeRecorder paragraphs(context.get(), &DocumentChanges::paragraphWillBeDeleted);

    ASSERT_TRUE(context->deleteObject(note).ok());
    EXPECT_EQ(notes.objects, (std::vector<const void *>{note}));
    // The note goes alone: its paragraph is not reported as deleted and merely loses its reference
    // to the note.
    EXPECT_TRUE(paragraphs.objects.empty());
    EXPECT_EQ(a->note(), nullptr);
}

TEST_F(AnchorTest, numbersComeFromTheDocumentsAnchorListAndSectionsFromTheChain)
{
    Section *first = makeSection(1.0);
    Section *second = makeSection(2.0);
    // A goes into the second section and F into the first, so the expected section numbers 2 and 1
    // cannot come from creation order.
    Page *page = pageWithOutline(QStringLiteral("A(A1)"), makeChapter(second, 1.0));
    pageWithOutline(QStringLiteral("F"), makeChapter(first, 1.0));
    Paragraph *a1 = paragraphTitled(QStringLiteral("A1"));
    LinkTarget *inSub = createLinkTarget(a1, 0, QStringLiteral("sub"));
    LinkTarget *other = createLinkTarget(paragraphTitled(QStringLiteral("F")), 0, QStringLiteral("f"));
    LinkTarget *third = createLinkTarget(paragraphTitled(QStringLiteral("A")), 3, QStringLiteral("a"));

    // A1 is a sub-paragraph, so its section is reached through its parent A, then A's page and
    // chapter.
    EXPECT_EQ(inSub->sectionNumber(), 2);
    EXPECT_EQ(other->sectionNumber(), 1);

    EXPECT_EQ(third->number(), 0) << "no anchor list page yet";
    AnchorList list;
    // The list order differs from the creation order. The third entry is number 3 because it sits
    // at index 2.
    list.anchors = {other, inSub, third};
    pageController.setDynamicPage(DynamicPageType::listOfLinkTargets, &list);
    EXPECT_EQ(third->number(), 3);
    EXPECT_EQ(other->number(), 1);
    // An anchor that the list does not contain gets 0, the same answer as when there is no list.
    list.anchors = {other};
    EXPECT_EQ(inSub->number(), 0);
    // The list still holds this anchor, but without a registered document there is no way to reach
    // the list.
    DocumentRegistry::reset();
    EXPECT_EQ(other->number(), 0);

    // A root paragraph without a page breaks the chain.
    paragraphTitled(QStringLiteral("A"))->setPage(nullptr);
    // Clearing the paragraph's page also takes the paragraph out of the page's own collection.
    EXPECT_EQ(page->paragraphs().size(), 0);
    EXPECT_EQ(inSub->sectionNumber(), 0);
    auto *loose = context->insert<LinkTarget>(EntityName::linkTarget);
    EXPECT_EQ(loose->sectionNumber(), 0);
}

TEST_F(AnchorTest, excerptsTakeFiftyCharactersEachSideAndNeverTheLastOne)
{
    pageWithOutline(QStringLiteral("A"));
    Paragraph *paragraph = paragraphTitled(QStringLiteral("A"));
    LinkTarget *anchor = createLinkTarget(paragraph, 0, QStringLiteral("anchor"));
    // Neighbouring letters differ, so an excerpt that starts or ends one character off does not
    // match.
    QString digits;
    for (int index = 0; index < 300; ++index)
        digits.append(QChar(u'a' + index % 26));

    struct Case
    {
        QString text;
        qint64 index;
        QString expected;
    };
    // An excerpt runs from index - 50 up to index + 50, limited to the start of the text and to
    // the position before its last character. For index 280 of 300 that is 230 up to 299, which
    // gives 69 characters; for index 10 it is 0 up to 60. A single "x" leaves nothing between the
    // dots. Each \r and \n becomes a space of its own, so \r\n gives two. Empty text gives an
    // empty string without dots.
    const Case cases[] = {
        {digits, 100, "..." + digits.mid(50, 100) + "..."},
        {digits, 10, "..." + digits.mid(0, 60) + "..."},
        {digits, 280, "..." + digits.mid(230, 69) + "..."},
        {QStringLiteral("x"), 0, QStringLiteral("......")},
        {QStringLiteral("ab\r\ncd\ref"), 2, QStringLiteral("...ab  cd e...")},
        // Indexes outside the text (which the text system does not produce) read nothing outside it.
        {digits, 500, QStringLiteral("......")},
        {digits, -80, QStringLiteral("......")},
        {digits, -20, "..." + digits.mid(0, 30) + "..."},
        {QString(), 0, QString()},
    };
    for (const Case &each : cases) {
        // Adds the index to any failure message, since all rows share the same EXPECT line.
        SCOPED_TRACE(each.index);
        paragraph->setText(AttributedString(each.text));
        anchor->setCharacterIndex(each.index);
        EXPECT_EQ(anchor->textExcerpt(), each.expected);
    }

    // Removes the text value itself, which is a different state from the empty text in the table.
    // Both give an empty excerpt, as does an anchor without a paragraph.
    paragraph->setValue(QStringLiteral("text"), QVariant());
    EXPECT_EQ(anchor->textExcerpt(), QString());
    auto *loose = context->insert<LinkTarget>(EntityName::linkTarget);
    EXPECT_EQ(loose->textExcerpt(), QString());
}

TEST_F(AnchorTest, showMakesTheParagraphTheDisplayedObjectWithTheAnchorFocused)
{
    Page *page = pageWithOutline(QStringLiteral("A B"));
    Paragraph *b = paragraphTitled(QStringLiteral("B"));
    LinkTarget *anchor = createLinkTarget(b, 0, QStringLiteral("here"));
    // The page is displayed before the signal is connected, so the counter sees only what show()
    // causes, and the page is there to become the last history entry.
    pageController.setDisplayedObjectID(page->id());
    int changes = 0;
    QObject::connect(&pageController, &PageController::displayedObjectIDChanged, [&changes] { ++changes; });

    anchor->show(document.get());
    EXPECT_EQ(pageController.displayedObjectID(), b->id());
    EXPECT_EQ(pageController.history().constLast(), page->id());
    EXPECT_EQ(b->focusedLinkTarget(), anchor);
    EXPECT_EQ(changes, 1);

    // Showing it again changes nothing; without a page controller or paragraph nothing happens.
    anchor->show(document.get());
    EXPECT_EQ(changes, 1);
    // The focus is cleared first, so that either of the next two calls would be noticed if it set
    // the focus again.
    b->setFocusedLinkTarget(nullptr);
    anchor->show(nullptr);
    context->insert<LinkTarget>(EntityName::linkTarget)->show(document.get());
    EXPECT_EQ(b->focusedLinkTarget(), nullptr);
    EXPECT_EQ(changes, 1);
}

TEST_F(AnchorTest, theSharedFetchSortsByName)
{
    pageWithOutline(QStringLiteral("A"));
    Paragraph *a = paragraphTitled(QStringLiteral("A"));
    // The names are created out of order and with rising character indexes, so the expected order
    // matches neither creation nor position in the text.
    createLinkTarget(a, 0, QStringLiteral("mid"));
    createLinkTarget(a, 1, QStringLiteral("alpha"));
    createLinkTarget(a, 2, QStringLiteral("zulu"));
    // Equal addresses mean that callers share one request object, so a change made to it would
    // reach all of them.
    EXPECT_EQ(&linkTargetsByNameFetchRequest(), &linkTargetsByNameFetchRequest());

    Result<QList<LinkTarget *>> anchors = context->fetch<LinkTarget>(linkTargetsByNameFetchRequest());
    ASSERT_TRUE(anchors.ok());
    QStringList names;
    for (const LinkTarget *anchor : *anchors)
        names.append(anchor->name());
    EXPECT_EQ(names, (QStringList{"alpha", "mid", "zulu"}));
}

TEST_F(AnchorTest, placingAndSyncingAnchorsAndLinksKeepsTheModelInStepWithTheText)
{
    pageWithOutline(QStringLiteral("A B"));
    Paragraph *a = paragraphTitled(QStringLiteral("A"));
    Paragraph *b = paragraphTitled(QStringLiteral("B"));
    ChangeRecorder changes(context.get(), &DocumentChanges::linkTargetsChanged);

    LinkTarget *kept = createLinkTarget(a, 4, QStringLiteral("kept"));
    LinkTarget *dropped = createLinkTarget(a, 9, QStringLiteral("dropped"));
    // Each new anchor posts one change, and the object posted is the context, not the anchor.
    EXPECT_EQ(changes.objects, (std::vector<const void *>{context.get(), context.get()}));
    EXPECT_EQ(kept->paragraph(), a);
    EXPECT_EQ(kept->characterIndex(), 4);
    EXPECT_EQ(kept->name(), QStringLiteral("kept"));

    // This link sits in B but leads to an anchor in A. It shows later what happens to a link
    // outside the synced paragraph.
    Link *fromB = createLink(b, 2, dropped);
    Link *keptLink = createLink(a, 1, kept);
    Link *droppedLink = createLink(a, 7, dropped);
    EXPECT_EQ(changes.objects.size(), 2u) << "links post nothing";
    EXPECT_EQ(fromB->linkTarget(), dropped);
    EXPECT_EQ(dropped->links(), (QList<Link *>{fromB, droppedLink}));

    // Placeholders moved in A's text: the kept anchor and link follow, the others are gone from it.
    a->syncLinkTargetsAndLinks({{kept->id(), 6}, {keptLink->id(), 2}});
    // The list passed to the sync mixes anchor and link ids, each with its new index. Anchors and
    // links of A whose id is not in it are deleted.
    EXPECT_EQ(kept->characterIndex(), 6);
    EXPECT_EQ(keptLink->characterIndex(), 2);
    EXPECT_TRUE(dropped->isDeleted());
    EXPECT_TRUE(droppedLink->isDeleted());
    EXPECT_EQ(a->linkTargets(), (QList<LinkTarget *>{kept}));
    EXPECT_EQ(a->links(), (QList<Link *>{keptLink}));
    EXPECT_EQ(fromB->linkTarget(), nullptr) << "a link whose anchor went leads nowhere";
    // The sync added one announcement, for the anchor it deleted, which takes the total from 2 to
    // 3.
    EXPECT_EQ(changes.objects.size(), 3u);

    // Syncing without a deleted anchor posts nothing.
    a->syncLinkTargetsAndLinks({{kept->id(), 6}, {keptLink->id(), 3}});
    EXPECT_EQ(changes.objects.size(), 3u);

    // The announcement goes to the feed of the anchor's own context, with or without a registered document.
    DocumentRegistry::reset();
    EXPECT_NE(createLinkTarget(b, 0, QStringLiteral("unregistered")), nullptr);
    EXPECT_EQ(changes.objects.size(), 4u);
    // A paragraph outside any context can take neither an anchor nor a link, even when the link's
    // target is valid.
    Paragraph unattached;
    EXPECT_EQ(createLinkTarget(&unattached, 0, QStringLiteral("none")), nullptr);
    EXPECT_EQ(createLink(&unattached, 0, kept), nullptr);
}
