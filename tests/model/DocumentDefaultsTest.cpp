/*
 * Exercises the settings a document keeps in its own store: a single DocumentProperties row,
 * seeded from the launch values when a new store is opened, with ApplicationDefaults or fixed
 * values standing in where the row has nothing usable. The fixture opens a store file in a
 * temporary folder and connects context, undo manager, settings and document. Tests write through
 * DocumentDefaults or straight into the row, then check what the getters return, what the row
 * holds and which notices are sent. Calling open again loads the same file afresh, so a test saves
 * first when its changes have to be found there.
 */
#include "model/DocumentModel.h"
#include "model/DocumentProperties.h"
#include "model/OwningDocument.h"
#include "model/StoredValues.h"
#include "model/settings/ApplicationDefaults.h"
#include "model/settings/DesignAssets.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/store/ObjectChangeNotifier.h"
#include "platform/store/ObjectContext.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace qw;

namespace {

class DocumentDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The launch values have to be in place before open, because loading the properties of a
        // new store seeds its row from them.
        user.registerDefaults(ApplicationDefaults::registrationValues());
        user.setInitialValues(ApplicationDefaults::registrationValues());
        open();
    }

    QString storePath() const { return folder.filePath(QStringLiteral("contents.qwrsq")); }

    // Serves both for the first opening and for reopening the same file, also in another mode. The
    // assertion leaves only this function, but when it fails during SetUp the test body is not
    // run.
    void open(PersistentStore::OpenMode mode = PersistentStore::OpenMode::ReadWrite)
    {
        // The settings point at the context, so they go first; the old context is gone before the
        // file is opened again.
        settings.reset();
        context.reset();
        Result<std::unique_ptr<ObjectContext>> opened = ObjectContext::open(DocumentModel::shared(), storePath(), mode);
        ASSERT_TRUE(opened.ok()) << opened.error().localizedDescription.toStdString();
        context = std::move(opened.value());
        // Attached before the properties are loaded, so the tests can tell from canUndo() that
        // seeding the row or deleting surplus rows leaves no undo step.
        context->setUndoManager(&undoManager);
        settings = std::make_unique<DocumentDefaults>(&application);
        // The context has to be set before loading: without one, loadDocumentProperties does
        // nothing and there is no row.
        settings->setObjectContext(context.get());
        settings->loadDocumentProperties();
        settings->setDocument(&document);
    }

    // A failed fetch gives -1, which no test can mistake for a store with 0 rows.
    int rowCount() const
    {
        Result<QList<DocumentProperties *>> rows = context->fetch<DocumentProperties>(DocumentProperties::fetchRequest());
        return rows ? int(rows->size()) : -1;
    }

    // Null when there is no row, as after opening a store without one read-only.
    DocumentProperties *row() const { return settings->documentProperties(); }

    // Members are destroyed from the bottom up: the settings before the context they use, and both
    // before the undo manager, the document and the application defaults they were given.
    TemporaryFolder folder;
    UserDefaults user{folder.filePath(QStringLiteral("preferences.ini"))};
    ApplicationDefaults application{user};
    UndoManager undoManager;
    OwningDocument document;
    std::unique_ptr<ObjectContext> context;
    std::unique_ptr<DocumentDefaults> settings;
};

} // namespace

TEST_F(DocumentDefaultsTest, aNewStoreGetsOneSeededSavedRowAndOpeningAgainFindsIt)
{
    ASSERT_NE(row(), nullptr);
    EXPECT_EQ(rowCount(), 1);
    // The new row is already saved at this point, so merely opening a document does not leave it
    // with unsaved changes.
    EXPECT_FALSE(context->hasChanges());
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_EQ(settings->tocTitleFont(), Font::systemFont(15, FontWeight::semibold));
    EXPECT_DOUBLE_EQ(settings->paragraphTextStyle().lineHeightMultiple, 1.3);
    EXPECT_DOUBLE_EQ(settings->pageBorderWidth(), 30);
    EXPECT_DOUBLE_EQ(settings->paragraphIndent(), 20);
    EXPECT_TRUE(settings->backgroundStandard());
    EXPECT_TRUE(settings->textLines());
    EXPECT_EQ(settings->dateFormatTemplate(), QStringLiteral("d.M.yyyy"));
    EXPECT_EQ(settings->timeFormatTemplate(), QStringLiteral("hh:mm"));
    // The registered values, which differ from what the preference window's "Revert to Default" gives: no
    // line spacing, items counted through the whole document, both custom line colours gray.
    EXPECT_DOUBLE_EQ(settings->paragraphTextStyle().lineSpacing, 0);
    EXPECT_FALSE(settings->paragraphItemCountPerChapter());
    // The row holds colours in encoded form, so the expected gray is encoded too and the raw
    // values are compared.
    const QVariant gray = storedvalues::encode(Color::system(SystemColor::gray), ValueTransformerName::color);
    EXPECT_EQ(row()->value(QStringLiteral("textLineColorLight")), gray);
    EXPECT_EQ(row()->value(QStringLiteral("textLineColorDark")), gray);
    EXPECT_DOUBLE_EQ(row()->value(QStringLiteral("relativeDocumentWidth")).toDouble(), 0.8);

    // The second opening has to find the saved row; seeding again would make the count 2.
    open();
    EXPECT_EQ(rowCount(), 1);
    EXPECT_FALSE(context->hasChanges());
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(DocumentDefaultsTest, severalRowsKeepTheOldestAndDeleteTheOthersWithTheNextSave)
{
    // The seeded row came first and gets 11, so the later rows with 22 and 33 are the ones that
    // have to go. The different widths show which row was kept.
    row()->setValue(QStringLiteral("pageBorderWidth"), 11);
    context->insert<DocumentProperties>(EntityName::documentProperties)->setValue(QStringLiteral("pageBorderWidth"), 22);
    context->insert<DocumentProperties>(EntityName::documentProperties)->setValue(QStringLiteral("pageBorderWidth"), 33);
    ASSERT_TRUE(context->save().ok());

    open();
    EXPECT_DOUBLE_EQ(settings->pageBorderWidth(), 11);
    EXPECT_EQ(rowCount(), 1);
    // The surplus rows are deleted in the context but not yet in the file: the fetch already
    // counts 1 while the change is still waiting for a save.
    EXPECT_TRUE(context->hasChanges());
    EXPECT_FALSE(undoManager.canUndo());
    ASSERT_TRUE(context->save().ok());
    open();
    EXPECT_EQ(rowCount(), 1);
    EXPECT_DOUBLE_EQ(settings->pageBorderWidth(), 11);
}

TEST_F(DocumentDefaultsTest, aReadOnlyCopyWithoutARowMakesNone)
{
    // The row is deleted and the deletion saved, so that the file really has none. A store opened
    // for writing would get a new row, a read-only one must stay as it is.
    ASSERT_TRUE(context->deleteObject(row()).ok());
    ASSERT_TRUE(context->save().ok());
    open(PersistentStore::OpenMode::ReadOnly);
    EXPECT_EQ(row(), nullptr);
    EXPECT_EQ(rowCount(), 0);
    EXPECT_FALSE(context->hasChanges());
    EXPECT_DOUBLE_EQ(settings->fontScaleFactor(), 1.33);
}

TEST_F(DocumentDefaultsTest, withoutARowEveryReadFallsBackAndWritesStoreNothing)
{
    // This object gets neither a context nor a document, so its reads can rest only on the
    // application defaults and on fixed fallbacks such as 1.33.
    DocumentDefaults bare(&application);
    bare.loadDocumentProperties(); // no context: nothing happens
    EXPECT_EQ(bare.documentProperties(), nullptr);
    EXPECT_EQ(bare.paragraphTextFont(), application.paragraphTextFont());
    EXPECT_DOUBLE_EQ(bare.pageHeaderHeight(), 16);
    EXPECT_DOUBLE_EQ(bare.fontScaleFactor(), 1.33);
    EXPECT_TRUE(bare.textLines());
    EXPECT_FALSE(bare.backgroundStandard());
    EXPECT_FALSE(bare.usesBackgroundImage());
    EXPECT_EQ(bare.textLineColor(Appearance::light), DesignAssets::redLineColor());
    EXPECT_EQ(bare.textLineColorLight(), DesignAssets::redLineColor());
    EXPECT_EQ(bare.dateFormatTemplate(), QString());
    EXPECT_EQ(bare.initialDisplayableID(), std::nullopt);
    // Without a row there is nowhere to keep a value, so both writes are dropped and the reads
    // below still give 1.33 and 30.
    bare.setFontScaleFactor(2.0);
    bare.setPageBorderWidth(5);
    EXPECT_DOUBLE_EQ(bare.fontScaleFactor(), 1.33);
    EXPECT_DOUBLE_EQ(bare.pageBorderWidth(), 30);
}

TEST_F(DocumentDefaultsTest, measureReadsAndWritesTable)
{
    struct Case
    {
        const char *name;
        QString key;
        std::function<void(DocumentDefaults &, double)> write;
        std::function<double(const DocumentDefaults &)> read;
        QVariant stored;     // put into the row first (invalid: absent)
        double written;      // NaN: no write
        double expectedRead; // after the write
    };
    // Zero and negative numbers are real inputs in this table, so NaN marks the cases without a
    // write. It has to be tested with isnan, because NaN is not equal even to itself.
    const double none = std::numeric_limits<double>::quiet_NaN();
    const QString header = QStringLiteral("pageHeaderHeight");
    const QString border = QStringLiteral("pageBorderWidth");
    const QString indent = QStringLiteral("paragraphIndent");
    const QString frame = QStringLiteral("paragraphItemFrameWidth");
    // Reading and writing follow different rules. An indent of 0 is read as 0 but ignored when
    // written; a header of 0 is refused both ways, giving 16 on reading; a border of 0 is read as
    // it is, and only a negative one gives the default of 30. Accepted writes become 16-bit whole
    // numbers: 12.7 is stored as 12 and 40000 as 32767.
    const Case cases[] = {
        {"header 0 reads the application default", header, &DocumentDefaults::setPageHeaderHeight,
         &DocumentDefaults::pageHeaderHeight, 0, none, 16},
        {"absent header reads the application default", header, &DocumentDefaults::setPageHeaderHeight,
         &DocumentDefaults::pageHeaderHeight, QVariant(), none, 16},
        {"header write of 0 is ignored", header, &DocumentDefaults::setPageHeaderHeight,
         &DocumentDefaults::pageHeaderHeight, 20, 0, 20},
        {"border 0 reads 0", border, &DocumentDefaults::setPageBorderWidth, &DocumentDefaults::pageBorderWidth, 0, none,
         0},
        {"negative border reads the application default", border, &DocumentDefaults::setPageBorderWidth,
         &DocumentDefaults::pageBorderWidth, -4, none, 30},
        {"border write of -1 is ignored", border, &DocumentDefaults::setPageBorderWidth,
         &DocumentDefaults::pageBorderWidth, 8, -1, 8},
        {"indent write of 0 is ignored", indent, &DocumentDefaults::setParagraphIndent, &DocumentDefaults::paragraphIndent,
         15, 0, 15},
        {"indent write of -3 is ignored", indent, &DocumentDefaults::setParagraphIndent,
         &DocumentDefaults::paragraphIndent, 15, -3, 15},
        {"indent write of 12.7 stores 12", indent, &DocumentDefaults::setParagraphIndent,
         &DocumentDefaults::paragraphIndent, 15, 12.7, 12},
        {"indent 0 in the row reads 0", indent, &DocumentDefaults::setParagraphIndent, &DocumentDefaults::paragraphIndent,
         0, none, 0},
        {"frame write of 0 stores 0", frame, &DocumentDefaults::setParagraphItemFrameWidth,
         &DocumentDefaults::paragraphItemFrameWidth, 3, 0, 0},
        {"frame write of 40000 is clamped to the 16-bit range", frame, &DocumentDefaults::setParagraphItemFrameWidth,
         &DocumentDefaults::paragraphItemFrameWidth, 3, 40000, 32767},
    };
    for (const Case &c : cases) {
        // The value goes straight into the row, past the setters and their checks, so that values
        // a setter would refuse can be read too. It also clears away what the case before left
        // there.
        row()->setValue(c.key, c.stored);
        if (!std::isnan(c.written))
            c.write(*settings, c.written);
        EXPECT_DOUBLE_EQ(c.read(*settings), c.expectedRead) << c.name;
    }
}

TEST_F(DocumentDefaultsTest, fontScaleFactorIsClampedAndUnusableStoredValuesReadAsTheDefault)
{
    struct Case
    {
        const char *name;
        QVariant stored;
        double written; // NaN: no write
        double expected;
    };
    const double none = std::numeric_limits<double>::quiet_NaN();
    // The usable range is 0.33 to 3.0. Too large a number is limited on writing and also on
    // reading, so a stored 50 reads 3.0, but a negative number or NaN reads as 1.33 and not as the
    // lower limit.
    const Case cases[] = {
        {"write 5 stores 3.0", 1.0, 5, 3.0},
        {"write 0.1 stores 0.33", 1.0, 0.1, 0.33},
        {"write 2 stores 2", 1.0, 2, 2.0},
        {"absent reads 1.33", QVariant(), none, 1.33},
        {"negative reads 1.33", -2.0, none, 1.33},
        {"NaN reads 1.33", std::nan(""), none, 1.33},
        {"out of range reads clamped", 50.0, none, 3.0},
    };
    for (const Case &c : cases) {
        row()->setValue(QStringLiteral("fontScaleFactor"), c.stored);
        if (!std::isnan(c.written))
            settings->setFontScaleFactor(c.written);
        EXPECT_DOUBLE_EQ(settings->fontScaleFactor(), c.expected) << c.name;
    }
}

TEST_F(DocumentDefaultsTest, backgroundFlagsAnnounceAndRedrawOnlyWhenChanged)
{
    QStringList notices;
    int redraws = 0;
    QObject::connect(row()->changeNotifier(), &ObjectChangeNotifier::valueDidChange,
                     [&notices](const QString &key) { notices.append(key); });
    QObject::connect(&document, &OwningDocument::contentRedrawRequested, [&redraws] { ++redraws; });

    // The seeded row already holds true, so this write must cause neither a notice nor a redraw.
    settings->setBackgroundStandard(true); // unchanged
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(redraws, 0);
    settings->setBackgroundStandard(false);
    EXPECT_EQ(notices, QStringList{QStringLiteral("backgroundStandard")});
    EXPECT_EQ(redraws, 1);
    // The same colour is set twice, and only the first call changes anything: the count goes from
    // 1 to 2, not to 3.
    settings->setBackgroundColorLight(Color(0.5, 0.5, 0.5));
    settings->setBackgroundColorLight(Color(0.5, 0.5, 0.5));
    EXPECT_EQ(redraws, 2);
    settings->setBackgroundImageName(QStringLiteral("linen"));
    EXPECT_EQ(redraws, 3);
    EXPECT_TRUE(settings->usesBackgroundImage());
    // Empties the list so that the next comparison sees the notice for textLines alone.
    notices.clear();
    settings->setTextLines(!settings->textLines()); // announced by the row, never redrawn
    EXPECT_EQ(notices, QStringList{QStringLiteral("textLines")});
    settings->setTextLines(settings->textLines());
    EXPECT_EQ(notices.size(), 1) << "an unchanged value announces nothing";
    EXPECT_EQ(redraws, 3);
}

TEST_F(DocumentDefaultsTest, backgroundColourFollowsTheColourSchemePreference)
{
    const Color light(0.9, 0.9, 0.8);
    const Color dark(0.1, 0.1, 0.2);
    // Has to be off first, since the standard background takes precedence over the stored colours.
    settings->setBackgroundStandard(false);
    settings->setBackgroundColorLight(light);
    settings->setBackgroundColorDark(dark);
    struct Case
    {
        int scheme;
        Appearance system;
        Color expected;
    };
    // Scheme 1 forces light and 2 forces dark against the system's appearance, while 0 follows the
    // system. The unknown 7 is accepted and gives light in a light system.
    const Case cases[] = {
        {2, Appearance::light, dark},
        {1, Appearance::dark, light},
        {0, Appearance::dark, dark},
        {0, Appearance::light, light},
        {7, Appearance::light, light},
    };
    for (const Case &c : cases) {
        user.setValue(DefaultsKey::colorScheme, c.scheme);
        EXPECT_EQ(settings->backgroundColor(c.system), c.expected) << "scheme " << c.scheme;
    }
    // With no dark colour stored, the text background stands in. Scheme 2 still decides the
    // appearance, so the dark form is expected although light is passed in.
    settings->setBackgroundColorDark(std::nullopt);
    user.setValue(DefaultsKey::colorScheme, 2);
    EXPECT_EQ(settings->backgroundColor(Appearance::light), textBackgroundColor(Appearance::dark));
    settings->setBackgroundStandard(true);
    user.setValue(DefaultsKey::colorScheme, 1);
    EXPECT_EQ(settings->backgroundColor(Appearance::dark), Color::system(SystemColor::textBackground));
    // The standard background is dark in the dark appearance, so that light text stays readable.
    user.setValue(DefaultsKey::colorScheme, 0);
    EXPECT_EQ(settings->backgroundColor(Appearance::dark), textBackgroundColor(Appearance::dark));
    // The comparison above would also hold if both sides were light, so the lightness itself is
    // checked.
    EXPECT_LT(textBackgroundColor(Appearance::dark).toQColor().lightnessF(), 0.5);
}

TEST_F(DocumentDefaultsTest, textLineColoursAreOpaqueAndUnknownChoicesAreRed)
{
    // The stored alpha of 0.5 comes out as 1.0 here, whereas ApplicationDefaults gives its custom
    // line colours an alpha of 0.3.
    settings->setTextLineColorDark(Color(0.2, 0.3, 0.4, 0.5));
    row()->setValue(QStringLiteral("textLineColorValue"), 3);
    EXPECT_EQ(settings->textLineColor(Appearance::dark), Color(0.2, 0.3, 0.4, 1.0));
    for (qint64 unknown : {4LL, -1LL, 1000000LL}) {
        row()->setValue(QStringLiteral("textLineColorValue"), unknown);
        EXPECT_EQ(settings->textLineColor(Appearance::light), DesignAssets::redLineColor()) << unknown;
    }
    // Going back to a known choice gives blue, so the red above came from the unknown numbers and
    // does not stick.
    row()->setValue(QStringLiteral("textLineColorValue"), 1);
    EXPECT_EQ(settings->textLineColor(Appearance::light), DesignAssets::blueLineColor());
}

TEST_F(DocumentDefaultsTest, templatesAndInitialDisplayableID)
{
    settings->setDateFormatTemplate(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(settings->dateFormatTemplate(), QStringLiteral("yyyy-MM-dd"));
    // Setting a null string clears the attribute in the row, which then holds no valid value, and
    // the getter gives a null string again.
    settings->setDateFormatTemplate(QString());
    EXPECT_FALSE(row()->value(QStringLiteral("dateFormatTemplate")).isValid());
    EXPECT_EQ(settings->dateFormatTemplate(), QString());

    const DisplayableID shown(QUuid::createUuid(), DisplayableType::page);
    settings->setInitialDisplayableID(shown);
    EXPECT_EQ(settings->initialDisplayableID(), shown);
    // The id in this data is not a UUID, so the whole value is rejected and no half-filled ID is
    // returned.
    row()->setValue(QStringLiteral("initialDisplayableID"), QByteArray("{\"id\":\"abc\",\"type\":1}"));
    EXPECT_EQ(settings->initialDisplayableID(), std::nullopt);
    settings->setInitialDisplayableID(std::nullopt);
    EXPECT_FALSE(row()->value(QStringLiteral("initialDisplayableID")).isValid());
}

TEST_F(DocumentDefaultsTest, undecodableStoredFontsFallBackToTheApplicationDefaults)
{
    // The user's font differs from the built-in 9 point system font, so the result shows that
    // unreadable row data leads to the application's setting and not directly to the built-in
    // font.
    user.setValue(DefaultsKey::legendTextFont,
                  storedvalues::encode(Font(QStringLiteral("DejaVu Serif"), 8), ValueTransformerName::font));
    row()->setValue(DefaultsKey::legendTextFont, QByteArray("garbage"));
    EXPECT_EQ(settings->legendTextFont(), Font(QStringLiteral("DejaVu Serif"), 8));
    settings->setLegendTextFont(Font(QStringLiteral("DejaVu Sans"), 9));
    EXPECT_EQ(settings->legendTextFont(), Font(QStringLiteral("DejaVu Sans"), 9));
}

// Every painted line asks for the background colour: it is decoded once, and read again after any change
// of the row, through these settings, behind their back, or by an undo.
TEST_F(DocumentDefaultsTest, storedColoursAreDecodedOnceUntilTheRowChanges)
{
    const Color first(0.9, 0.9, 0.8);
    const Color second(0.7, 0.8, 0.9);
    settings->setBackgroundColorLight(first);
    // Taken after the write, so the one extra decoding belongs to the first of the five reads; the
    // other four use the kept colour.
    const int decodedBefore = settings->decodeCount();
    for (int read = 0; read < 5; ++read)
        EXPECT_EQ(settings->backgroundColorLight(), first);
    EXPECT_EQ(settings->decodeCount(), decodedBefore + 1);

    settings->setBackgroundColorLight(second);
    EXPECT_EQ(settings->backgroundColorLight(), second);
    // This write bypasses the settings. The pending changes are processed before the read, so that
    // the change has been announced and the kept colour is dropped; after the setter above, no
    // such step is needed.
    row()->setValue(DefaultsKey::backgroundColorLight, storedvalues::encode(first, ValueTransformerName::color));
    context->processPendingChanges();
    EXPECT_EQ(settings->backgroundColorLight(), first);
    row()->setValue(DefaultsKey::backgroundColorLight, QVariant());
    context->processPendingChanges();
    EXPECT_EQ(settings->backgroundColorLight(), std::nullopt);
    ASSERT_TRUE(undoManager.canUndo());
    undoManager.undo();
    context->processPendingChanges();
    // The expected colour is decoded from the row itself, so the test does not depend on how many
    // of the changes one undo step takes back.
    const std::optional<Color> inTheRow =
        storedvalues::decode<Color>(row()->value(DefaultsKey::backgroundColorLight), ValueTransformerName::color);
    // Without this check, a row still empty after the undo would match an empty answer from the
    // settings and the comparison would prove nothing.
    ASSERT_NE(inTheRow, std::nullopt);
    EXPECT_EQ(settings->backgroundColorLight(), inTheRow);
}
