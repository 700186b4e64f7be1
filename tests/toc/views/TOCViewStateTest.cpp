/*
 * Checks which sections, chapters and pages the contents page remembers as open, and how that
 * state is stored and read back. TOCViewState keeps a flag per identifier and announces changes;
 * storing writes a record into the window's view states under the identifier of the table of
 * contents, and setUp restores it from there. SetUp therefore ties the window to the document
 * before any state is created. The last test feeds the decoder raw records without a document.
 */
#include "window/WindowTestSupport.h"

#include "model/DocumentChanges.h"
#include "model/PageController.h"
#include "toc/views/TOCViewState.h"
#include "window/ContentViewState.h"
#include "window/WindowContentViewState.h"

using namespace qw;

namespace {

class TOCViewStateTest : public WindowDocumentTest
{
protected:
    void SetUp() override
    {
        WindowDocumentTest::SetUp();
        window.setDocument(document);
        setContentViewStateOf(document, &window);
    }

    TableOfContentObject *tocObject() const
    {
        // The generated page is held through an interface, so a dynamic_cast first reaches its
        // QObject side, which qobject_cast needs.
        return qobject_cast<TableOfContentObject *>(dynamic_cast<QObject *>(
            document->pageController()->dynamicPage(DynamicPageType::tableOfContent)));
    }

    ContentViewState window;
};

// Opening records an explicit entry and announces once; the same value again, or closing a section
// without an entry, changes nothing.
TEST_F(TOCViewStateTest, SectionFlagsAnnounceOnlyChanges)
{
    TOCViewState state;
    int announcements = 0;
    QObject::connect(&state, &TOCViewState::objectDidChange, [&] { ++announcements; });

    // The section has no entry and already counts as closed, so no entry is made.
    state.setSectionDisplayStatus(false, section());
    EXPECT_TRUE(state.sectionDisplayStatus().isEmpty());
    state.sectionDisplayBinding(section()).set(true);
    state.sectionDisplayBinding(section()).set(true);
    EXPECT_EQ(announcements, 1);
    state.setSectionDisplayStatus(false, section());
    EXPECT_EQ(announcements, 2);
    // The default of true tells a recorded false from a missing entry, which would come back as
    // true.
    EXPECT_EQ(state.sectionDisplayStatus().value(section()->identifier(), true), false);
}

// The open levels survive the page being left and shown again (a new state set up from the window),
// and set-up restores only once.
TEST_F(TOCViewStateTest, OpenLevelsComeBackWhenThePageIsShownAgain)
{
    {
        TOCViewState shown;
        shown.setUp(document, tocObject());
        shown.setSectionDisplayStatus(true, section());
        shown.setChapterDisplayStatus(true, chapter());
        shown.setPageDisplayStatus(true, page());
        shown.storeViewState();
    }
    TOCViewState shownAgain;
    shownAgain.setUp(document, tocObject());
    EXPECT_TRUE(shownAgain.sectionDisplayStatus(section()));
    EXPECT_TRUE(shownAgain.chapterDisplayStatus(chapter()));
    EXPECT_TRUE(shownAgain.pageDisplayStatus(page()));

    // The stored record still says open. If the second setUp restored again, the section would
    // reopen and the next check would fail.
    shownAgain.setSectionDisplayStatus(false, section());
    shownAgain.setUp(document, tocObject());
    EXPECT_FALSE(shownAgain.sectionDisplayStatus(section()));
    EXPECT_TRUE(shownAgain.isInitialized());
}

TEST_F(TOCViewStateTest, StoringFollowsTheDocumentsStoreRequest)
{
    TOCViewState state;
    state.setUp(document, tocObject());
    state.setSectionDisplayStatus(true, section());
    // Nothing calls storeViewState on the state itself: setUp must have connected it to this
    // signal.
    emit DocumentChanges::of(document->objectContext())->storeViewState();
    const QByteArray stored = window.windowViewsStates().value(tocObject()->id().id());
    const std::optional<TOCViewState::Record> record = TOCViewState::decodeRecord(stored);
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(record->chapters.isEmpty());
    EXPECT_TRUE(record->pages.isEmpty());
    EXPECT_EQ(record->sections, (QHash<QUuid, bool>{{section()->identifier(), true}}));
    // Identifiers are written in upper case without braces, and the search is case-sensitive.
    EXPECT_TRUE(stored.contains(section()->identifier().toString(QUuid::WithoutBraces).toUpper().toUtf8()));
}

// A record is taken only whole: any member missing or malformed leaves every flag as it was.
TEST(TOCViewStateRecordTest, ReadsOnlyTheExactForm)
{
    // A set of flags is a flat array in which identifier and value alternate, so one open page is
    // the pair of this string and true.
    const QByteArray uuid = "\"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0\"";
    const QByteArray valid = "{\"sectionViewStateStore\":{\"chapterDisplayStatus\":[],\"pagesDisplayStatus\":[" + uuid
                             + ",true]},\"sectionDisplayStatus\":[]}";
    ASSERT_TRUE(TOCViewState::decodeRecord(valid).has_value());
    EXPECT_EQ(TOCViewState::decodeRecord(valid)->pages.size(), 1);

    // In order: no section flags, no page flags, an array where the object belongs, an identifier
    // without its value, a malformed identifier, and the number 1 in place of true. The last two
    // are not objects at all.
    const QList<QByteArray> rejected{
        "{\"sectionViewStateStore\":{\"chapterDisplayStatus\":[],\"pagesDisplayStatus\":[]}}",
        "{\"sectionViewStateStore\":{\"chapterDisplayStatus\":[]},\"sectionDisplayStatus\":[]}",
        "{\"sectionViewStateStore\":[],\"sectionDisplayStatus\":[]}",
        "{\"sectionViewStateStore\":{\"chapterDisplayStatus\":[" + uuid
            + "],\"pagesDisplayStatus\":[]},\"sectionDisplayStatus\":[]}",
        "{\"sectionViewStateStore\":{\"chapterDisplayStatus\":[\"not-a-uuid\",true],\"pagesDisplayStatus\":[]},"
        "\"sectionDisplayStatus\":[]}",
        "{\"sectionViewStateStore\":{\"chapterDisplayStatus\":[],\"pagesDisplayStatus\":[]},\"sectionDisplayStatus\":["
            + uuid + ",1]}",
        "[]",
        "",
    };
    for (const QByteArray &text : rejected)
        EXPECT_FALSE(TOCViewState::decodeRecord(text).has_value()) << text.toStdString();
}

} // namespace
