#include "WindowTestSupport.h"

#include "model/DocumentChanges.h"
#include "model/DocumentProperties.h"
#include "model/Note.h"
#include "window/ContentViewState.h"
#include "window/ParagraphViewStateStore.h"
#include "window/SectionViewState.h"
#include "window/ViewStateJson.h"
#include "window/WindowContentViewState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDateTime>
#include <QFileInfo>
#include <QSignalSpy>

#include <limits>

using namespace qw;

namespace {

class ContentViewStateTest : public WindowDocumentTest
{
protected:
    // A window's state connected to the document, as the content view connects it.
    std::unique_ptr<ContentViewState> connectState()
    {
        auto state = std::make_unique<ContentViewState>();
        state->setDocument(document);
        state->loadViewState();
        setContentViewStateOf(document, state.get());
        return state;
    }

    DocumentProperties *properties() const { return document->documentDefaults()->documentProperties(); }

    // The state of the view of the document's section, read from the window's records.
    std::unique_ptr<SectionViewState> loadedSectionState() const
    {
        auto state = std::make_unique<SectionViewState>();
        state->setDocument(document);
        state->setSection(section());
        state->loadViewState();
        return state;
    }

    // Closes the document with its window's state, which takes what opening shows (the page, say) as the
    // state to keep.
    void closeWithViewState()
    {
        std::unique_ptr<ContentViewState> state = connectState();
        closeDocument();
    }

    // A side note given to `paragraph` and saved with the document; nothing when there is no paragraph or
    // the save fails.
    Note *savedNoteOf(Paragraph *paragraph)
    {
        if (!paragraph)
            return nullptr;
        auto *note = document->objectContext()->insert<Note>(EntityName::note);
        note->setParagraph(paragraph);
        return delegate.saveDocument(document) ? note : nullptr;
    }
};

// Turning pages, zooming and opening levels is view state: no undo step, no edit, no write of the
// package while the document is open; closing keeps it, and the next opening shows the same place.
TEST_F(ContentViewStateTest, ViewStateIsNoEditAndComesBackAfterReopening)
{
    std::unique_ptr<ContentViewState> state = connectState();
    ASSERT_TRUE(delegate.saveDocument(document));
    undoManager.removeAllActions();
    const QByteArray packageStoreBefore = fileBytes(package + QStringLiteral("/contents.qwrsq"));

    Paragraph *paragraph = page()->sortedParagraphs().value(0);
    ASSERT_NE(paragraph, nullptr);
    const QUuid paragraphID = paragraph->uuid();
    const DisplayableID chapterID = chapter()->id();
    document->pageController()->navigate(chapterID);
    state->zoomIn();
    state->paragraphDisplayStates().insert(paragraphID, true);
    state->sitePaneViewsState().insert(section()->uuid(), true);
    test::drainMainQueue(); // the save that follows a page turn

    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(fileBytes(package + QStringLiteral("/contents.qwrsq")), packageStoreBefore);
    EXPECT_EQ(document->documentDefaults()->initialDisplayableID(), chapterID);
    EXPECT_TRUE(paragraph->isDisplayed());

    state.reset();
    closeDocument();
    reopen();
    state = connectState();
    EXPECT_EQ(document->pageController()->displayedObjectID(), chapterID);
    EXPECT_NEAR(state->scaleFactor(), DocumentProperties::defaultFontScaleFactor * ContentViewState::zoomStep, 1e-9);
    EXPECT_TRUE(state->paragraphDisplayStates().value(paragraphID));
    EXPECT_TRUE(state->sitePaneViewsState().value(section()->uuid()));
    EXPECT_FALSE(document->isDocumentEdited());
}

// The open levels of the section and chapter views come back on the next opening; keeping them is no
// edit either.
// The table of contents' open levels last only as long as the window: reopened, it shows every level closed.
TEST_F(ContentViewStateTest, OpenLevelsComeBackAfterReopeningExceptTheTableOfContents)
{
    std::unique_ptr<ContentViewState> state = connectState();
    ASSERT_TRUE(delegate.saveDocument(document));
    undoManager.removeAllActions();
    {
        SectionViewState shown;
        shown.setDocument(document);
        shown.setSection(section());
        shown.setChapterDisplayStatus(true, chapter());
        state->windowViewsStates().insert(QUuid::createUuid(), "{}"); // of an object deleted since
        state->windowViewsStates().insert(dynamicPageID(DynamicPageType::tableOfContent).id(), "{}");
        document->pageController()->navigate(chapter()->id()); // the save after a page turn stores it
        test::drainMainQueue();
    }
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_FALSE(document->isDocumentEdited());

    state.reset();
    closeDocument();
    reopen();
    state = connectState();
    EXPECT_TRUE(loadedSectionState()->chapterDisplayStatus(chapter()));
    EXPECT_EQ(state->windowViewsStates().keys(), QList<QUuid>{section()->uuid()});
}

// Read back into a hash, whose order changes from run to run, and written again by the views, the records
// the store holds write nothing at closing, whatever order the store holds them and their maps' pairs in.
TEST_F(ContentViewStateTest, TheSameRecordsInAnotherOrderWriteNothing)
{
    const QString store = package + QStringLiteral("/contents.qwrsq");
    const QString sectionKey = DisplayableID::uuidString(section()->uuid());
    const QString chapterKey = DisplayableID::uuidString(chapter()->uuid());
    const QString closedChapter = DisplayableID::uuidString(QUuid::createUuid());
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "in order");
        // Two pairs of an array, the first given first unless reversed.
        const auto pairs = [reversed](const QJsonArray &first, const QJsonArray &second) {
            QJsonArray joined = reversed ? second : first;
            for (const QJsonValue &entry : reversed ? first : second)
                joined.append(entry);
            return joined;
        };
        const QJsonObject sectionRecord{
            {QStringLiteral("chapterDisplayStatus"), pairs({chapterKey, true}, {closedChapter, false})},
            {QStringLiteral("pagesDisplayStatus"), QJsonArray()}};
        const QJsonObject chapterRecord{{QStringLiteral("pagesDisplayStatus"), QJsonArray()},
                                        {QStringLiteral("paragraphsDisplayStatus"), QJsonArray()}};
        const QJsonArray records = pairs({sectionKey, QString::fromUtf8(viewstatejson::encodeRecord(sectionRecord))},
                                         {chapterKey, QString::fromUtf8(viewstatejson::encodeRecord(chapterRecord))});
        document->objectContext()->store()->setMetadata(QStringLiteral("windowViewsStates"),
                                                        QJsonDocument(records).toJson(QJsonDocument::Compact));
        ASSERT_NO_FATAL_FAILURE(closeWithViewState());
        ASSERT_NO_FATAL_FAILURE(reopen());
        const QByteArray saved = fileBytes(store);

        std::unique_ptr<ContentViewState> state = connectState();
        std::unique_ptr<SectionViewState> shown = loadedSectionState();
        EXPECT_TRUE(shown->chapterDisplayStatus(chapter()));
        ASSERT_TRUE(delegate.saveDocument(document));
        closeDocument();
        EXPECT_EQ(fileBytes(store), saved) << "The same records were written again.";
        ASSERT_NO_FATAL_FAILURE(reopen());
    }
}

// A page turned and turned back, a level opened and closed again: closing writes nothing.
TEST_F(ContentViewStateTest, AViewStateChangedAndChangedBackWritesNothing)
{
    const QString store = package + QStringLiteral("/contents.qwrsq");
    ASSERT_NO_FATAL_FAILURE(closeWithViewState());
    ASSERT_NO_FATAL_FAILURE(reopen());
    const QByteArray saved = fileBytes(store);

    std::unique_ptr<ContentViewState> state = connectState();
    std::unique_ptr<SectionViewState> shown = loadedSectionState();
    const DisplayableID shownAtOpening = document->pageController()->displayedObjectID();
    document->pageController()->navigate(chapter()->id());
    shown->setChapterDisplayStatus(true, chapter());
    test::drainMainQueue(); // the save that follows a page turn
    document->pageController()->navigate(shownAtOpening);
    shown->setChapterDisplayStatus(false, chapter());
    test::drainMainQueue();
    closeDocument();
    EXPECT_EQ(fileBytes(store), saved);
}

// The alert that tells of changes kept for the place a document's folder had before advises closing it
// unchanged there and putting it back: turning pages, opening levels, searching, the automatic save when
// another program comes to the front and File > Save write nothing into it then, so the changes are taken
// up at the former place. The view state goes with the first real change, and once the document is saved
// there, closing keeps it.
TEST_F(ContentViewStateTest, ADocumentWhoseChangesWaitForItsFormerPlaceTakesNoViewStateUntilEdited)
{
    const QUuid sectionID = section()->uuid();
    const QString moved = place(QStringLiteral("Moved.qwr"));
    ASSERT_NO_FATAL_FAILURE(closeRenamedHoldingAChange(delegate, document, moved));
    const QString movedStore = moved + QStringLiteral("/contents.qwrsq");
    const QByteArray saved = fileBytes(movedStore);
    const QDateTime savedTime = QFileInfo(movedStore).lastModified();

    // Turning pages, levels opened, a search page shown, another program in front, File > Save.
    const auto viewAround = [this](ContentViewState &state, SectionViewState &shown) {
        for (const DisplayableID &turnedTo : {chapter()->id(), page()->id(), dynamicPageID(DynamicPageType::listOfSearchResults)}) {
            document->pageController()->navigate(turnedTo);
            shown.setChapterDisplayStatus(true, chapter());
            state.paragraphDisplayStates().insert(page()->sortedParagraphs().value(0)->uuid(), true);
            state.sitePaneViewsState().insert(section()->uuid(), true);
            state.zoomIn();
            test::drainMainQueue();
        }
        delegate.applicationWillResignActive();
        test::drainMainQueueIncludingDelayed();
        EXPECT_TRUE(delegate.saveDocument(document));
    };

    alerts.clear();
    document = delegate.openDocument(moved);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(alerts.alerts().size(), 1u);
    {
        std::unique_ptr<ContentViewState> state = connectState();
        std::unique_ptr<SectionViewState> shown = loadedSectionState();
        viewAround(*state, *shown);
        closeDocument();
    }
    EXPECT_EQ(fileBytes(movedStore), saved) << "Opening and closing unedited wrote into the package.";
    EXPECT_EQ(QFileInfo(movedStore).lastModified(), savedTime);

    // Edited, the document takes its view state with the change.
    document = delegate.openDocument(moved);
    ASSERT_NE(document, nullptr);
    {
        std::unique_ptr<ContentViewState> state = connectState();
        std::unique_ptr<SectionViewState> shown = loadedSectionState();
        viewAround(*state, *shown);
        document->pageController()->navigate(chapter()->id());
        test::drainMainQueue();
        section()->setTitle(QStringLiteral("Edited at the new place"));
        EXPECT_TRUE(delegate.saveDocument(document));
        // Saved here, it keeps its view state on closing as any other document.
        shown->setPageDisplayStatus(true, page());
        closeDocument();
    }
    auto opened = PersistentDocument::openStoreFile(movedStore, PersistentStore::OpenMode::ReadOnly);
    ASSERT_TRUE(opened);
    const std::optional<QHash<QUuid, QByteArray>> records =
        viewstatejson::decodeRecordMapDocument((*opened)->objectContext()->store()->metadataValue(QStringLiteral("windowViewsStates")));
    ASSERT_TRUE(records);
    const std::optional<viewstatejson::TwoFlagMaps> sectionLevels = viewstatejson::decodeTwoFlagMaps(
        QStringLiteral("chapterDisplayStatus"), QStringLiteral("pagesDisplayStatus"), records->value(sectionID));
    ASSERT_TRUE(sectionLevels);
    EXPECT_EQ(sectionLevels->first.values(), QList<bool>{true});
    EXPECT_EQ(sectionLevels->second.values(), QList<bool>{true});
}

TEST_F(ContentViewStateTest, ValuesReadFromTheDocumentAreValidated)
{
    properties()->setValue(QStringLiteral("fontScaleFactor"), 1000.0);
    properties()->setValue(QStringLiteral("sidePaneDisplayStatus"), QByteArray(R"(["not a uuid",true])"));
    std::unique_ptr<ContentViewState> state = connectState();
    EXPECT_EQ(state->scaleFactor(), DocumentProperties::maximumFontScaleFactor);
    EXPECT_TRUE(state->sitePaneViewsState().isEmpty());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double stored : {nan, -0.5, 1.5, std::numeric_limits<double>::infinity()}) {
        properties()->setValue(QStringLiteral("relativeDocumentWidth"), stored);
        EXPECT_EQ(ContentViewState::storedRelativeDocumentWidth(document), ContentViewState::defaultRelativeDocumentWidth)
            << stored;
    }
    properties()->setValue(QStringLiteral("relativeDocumentWidth"), 0.6);
    EXPECT_EQ(ContentViewState::storedRelativeDocumentWidth(document), 0.6);
    EXPECT_EQ(ContentViewState::storedRelativeDocumentWidth(nullptr), ContentViewState::defaultRelativeDocumentWidth);

    state->setScaleFactor(nan);
    state->setRelativeDocumentViewWidth(nan);
    EXPECT_EQ(state->scaleFactor(), DocumentProperties::maximumFontScaleFactor);
    EXPECT_EQ(state->relativeDocumentViewWidth(), 0.7);
}

TEST_F(ContentViewStateTest, ScaleAndSizeNotifications)
{
    std::unique_ptr<ContentViewState> state = connectState();
    QList<double> formerFactors;
    QObject::connect(state.get(), &WindowGeometry::scaleFactorChanged, [&](double former) {
        formerFactors.append(former);
        EXPECT_EQ(state->scaleFactor(), 1.0); // announced after the write
    });
    QSignalSpy resizing(state.get(), &WindowGeometry::contentSizeChanged);
    state->setScaleFactor(1.0);
    state->setScaleFactor(1.0); // the same factor again still tells the text views
    EXPECT_EQ(formerFactors, (QList<double>{DocumentProperties::defaultFontScaleFactor, 1.0}));

    state->setContentSize(state->contentSize());
    EXPECT_EQ(resizing.count(), 0);
    state->setContentSize(QSizeF(900, 600));
    EXPECT_EQ(resizing.count(), 1);
}

TEST_F(ContentViewStateTest, OpenSidePaneArithmetic)
{
    ContentViewState state;
    state.setRelativeDocumentViewWidth(1.0);
    state.setWindowSize(QSizeF(0, 500));
    state.openSidePane(); // not measured yet: no division by 0
    EXPECT_EQ(state.relativeDocumentViewWidth(), 1.0);
    state.setWindowSize(QSizeF(1000, 500));
    state.setMaxSidePaneSize(QSizeF(250, 100));
    state.openSidePane();
    EXPECT_DOUBLE_EQ(state.relativeDocumentViewWidth(), 0.747);
    state.setMaxSidePaneSize(QSizeF(2000, 100));
    state.openSidePane();
    EXPECT_EQ(state.relativeDocumentViewWidth(), 0.0);
}

// A side note's width reaches the note through the paragraph's record when the view state is stored.
TEST_F(ContentViewStateTest, NoteWidthsComeFromParagraphRecords)
{
    std::unique_ptr<ContentViewState> state = connectState();
    Paragraph *paragraph = page()->sortedParagraphs().value(0);
    Note *note = savedNoteOf(paragraph);
    ASSERT_NE(note, nullptr);
    undoManager.removeAllActions();

    state->windowViewsStates().insert(paragraph->uuid(), ParagraphViewStateStore{0.4}.encode());
    state->windowViewsStates().insert(section()->uuid(), QByteArray("not a paragraph record"));
    state->storeViewState();
    EXPECT_DOUBLE_EQ(note->relativeWidth(), 0.4);
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_FALSE(document->isDocumentEdited());

    for (const char *record : {R"({"relativeNoteWidth":"0.5"})", R"({"relativeNoteWidth":7})", R"({"width":0.5})"})
        EXPECT_EQ(ParagraphViewStateStore::decode(record), std::nullopt) << record;
}

// A hidden side column (Hide Side Column: width 0) reaches the note hidden, so the document opens with
// it hidden; shares of the whole width or more, or below nothing, are no record.
TEST_F(ContentViewStateTest, AHiddenNoteWidthIsKept)
{
    std::unique_ptr<ContentViewState> state = connectState();
    Paragraph *paragraph = page()->sortedParagraphs().value(0);
    Note *note = savedNoteOf(paragraph);
    ASSERT_NE(note, nullptr);

    state->windowViewsStates().insert(paragraph->uuid(), ParagraphViewStateStore{0.0}.encode());
    state->storeViewState();
    EXPECT_DOUBLE_EQ(note->relativeWidth(), 0.0);

    for (const char *record : {R"({"relativeNoteWidth":-0.1})", R"({"relativeNoteWidth":1})"})
        EXPECT_EQ(ParagraphViewStateStore::decode(record), std::nullopt) << record;
}

TEST_F(ContentViewStateTest, SectionStatesKeepTheirRecordsInTheWindow)
{
    std::unique_ptr<ContentViewState> state = connectState();
    SectionViewState shown;
    shown.setDocument(document);
    shown.setSection(section());
    int announcements = 0;
    QObject::connect(&shown, &SectionViewState::objectDidChange, [&] { ++announcements; });
    shown.setChapterDisplayStatus(false, chapter()); // closed already: nothing
    EXPECT_EQ(announcements, 0);
    EXPECT_TRUE(shown.chapterDisplayStatus().isEmpty());
    shown.chapterDisplayBinding(chapter()).set(true);
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(shown.chapterDisplayStatus(), (QHash<QUuid, bool>{{chapter()->uuid(), true}}));

    // Every store of the document's view states writes the record; a new state of the same section reads it.
    emit DocumentChanges::of(document->objectContext())->storeViewState();
    emit DocumentChanges::of(document->objectContext())->storeViewState();
    EXPECT_EQ(state->windowViewsStates().size(), 1);
    SectionViewState later;
    later.setDocument(document);
    later.setSection(section());
    later.loadViewState();
    EXPECT_TRUE(later.chapterDisplayStatus(chapter()));

    // A damaged record changes nothing; a binding outliving its state reads closed.
    state->windowViewsStates().insert(section()->uuid(), R"({"chapterDisplayStatus":[]})");
    later.loadViewState();
    EXPECT_TRUE(later.chapterDisplayStatus(chapter()));
    Binding<bool> binding = std::make_unique<SectionViewState>()->chapterDisplayBinding(chapter());
    EXPECT_FALSE(binding.get());
}

} // namespace
