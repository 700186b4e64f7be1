#include "LifecycleTestSupport.h"

#include "platform/MainQueue.h"

#include <QFileInfo>

using namespace qw;
using lifecycletest::text;

namespace {

class AppDelegateTest : public lifecycletest::LifecycleTest
{
protected:
    AppDelegate delegate{settings()};
};

TEST_F(AppDelegateTest, LaunchingRegistersTheTwentyFourDefaultsOnce)
{
    int changed = 0;
    QObject::connect(&delegate, &AppDelegate::changed, [&changed] { ++changed; });
    delegate.applicationDidFinishLaunching();
    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(delegate.applicationFinishedLaunching());
    EXPECT_EQ(changed, 1);

    const QVariantMap registered = userDefaults.registeredDefaults();
    EXPECT_EQ(registered.size(), 24);
    EXPECT_EQ(registered, ApplicationDefaults::registrationValues());
    EXPECT_EQ(userDefaults.initialValues(), registered);
    for (const QString &key : {DefaultsKey::tocTitleFont, DefaultsKey::tableFieldTextFont, DefaultsKey::paragraphTextStyle,
                               DefaultsKey::textLineColorLight, DefaultsKey::dateFormat, DefaultsKey::colorScheme})
        EXPECT_TRUE(registered.contains(key)) << text(key);
    EXPECT_EQ(userDefaults.integerForKey(DefaultsKey::paragraphIndent), 20);
    EXPECT_EQ(userDefaults.integerForKey(DefaultsKey::textLineColor), 0);
    EXPECT_TRUE(userDefaults.boolForKey(DefaultsKey::backgroundStandard));
    EXPECT_EQ(delegate.defaults().paragraphIndent(), 20);
    // Registered values are never written into the user's file.
    EXPECT_FALSE(userDefaults.isPersisted(DefaultsKey::paragraphIndent));
}

TEST_F(AppDelegateTest, LaunchingRemovesLeftoverWorkingCopiesOnly)
{
    QuirewrightDocument *open = delegate.openDocument(makeDocument(delegate, QStringLiteral("Open")));
    ASSERT_NE(open, nullptr);
    const QString inUse = open->activeContainerURL();

    for (const QString &folder : {QStringLiteral("a1b2c3d4e5f6.qwr/Resources"), QStringLiteral("temporary"),
                                  QStringLiteral(".hidden.qwr"), QStringLiteral("UPPER1234567.QWR")})
        ASSERT_TRUE(QDir().mkpath(base + QLatin1Char('/') + folder));
    QFile leftoverStore(base + QStringLiteral("/a1b2c3d4e5f6.qwr/contents.qwrsq"));
    ASSERT_TRUE(leftoverStore.open(QIODevice::WriteOnly));
    leftoverStore.close();

    delegate.applicationDidFinishLaunching();
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/a1b2c3d4e5f6.qwr")));
    for (const QString &kept : {inUse, base + QStringLiteral("/temporary"), base + QStringLiteral("/.hidden.qwr"),
                                base + QStringLiteral("/UPPER1234567.QWR")})
        EXPECT_TRUE(QFileInfo::exists(kept)) << text(kept);
    EXPECT_TRUE(delegate.closeDocument(open));
}

TEST_F(AppDelegateTest, QuittingWritesEveryEditedDocumentBack)
{
    const QString first = makeDocument(delegate, QStringLiteral("First"));
    const QString second = makeDocument(delegate, QStringLiteral("Second"));
    for (const QString &package : {first, second}) {
        QuirewrightDocument *document = delegate.openDocument(package);
        ASSERT_NE(document, nullptr);
        firstSection(*document)->setTitle(QFileInfo(package).completeBaseName() + QStringLiteral(" edited"));
        ASSERT_TRUE(document->isDocumentEdited());
    }
    ASSERT_EQ(workingCopies().size(), 2);

    EXPECT_TRUE(delegate.applicationShouldTerminate());
    EXPECT_TRUE(delegate.documents().isEmpty());
    EXPECT_EQ(workingCopies(), QStringList());
    EXPECT_EQ(storedSectionTitles(first), QStringList{QStringLiteral("First edited")});
    EXPECT_EQ(storedSectionTitles(second), QStringList{QStringLiteral("Second edited")});
    EXPECT_TRUE(alerts.alerts().empty());
    EXPECT_TRUE(delegate.applicationShouldTerminate()) << "Nothing open: the application may end at once.";
}

TEST_F(AppDelegateTest, QuittingStopsAtADocumentThatCannotBeSaved)
{
    const QString saved = makeDocument(delegate, QStringLiteral("Saved"));
    const QString blocked = makeDocument(delegate, QStringLiteral("Blocked"));
    QuirewrightDocument *savedDocument = delegate.openDocument(saved);
    QuirewrightDocument *blockedDocument = delegate.openDocument(blocked);
    ASSERT_TRUE(savedDocument && blockedDocument);
    firstSection(*savedDocument)->setTitle(QStringLiteral("Saved edited"));
    firstSection(*blockedDocument)->setTitle(QStringLiteral("Blocked edited"));
    blockStoreWrites(blocked);

    EXPECT_FALSE(delegate.applicationShouldTerminate());
    EXPECT_EQ(delegate.documents(), QList<QuirewrightDocument *>{blockedDocument});
    EXPECT_EQ(storedSectionTitles(saved), QStringList{QStringLiteral("Saved edited")});
    EXPECT_EQ(workingCopies().size(), 1);
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("The document could not be saved, so it stays open."));

    unblockStoreWrites(blocked);
    EXPECT_TRUE(delegate.applicationShouldTerminate());
    EXPECT_EQ(storedSectionTitles(blocked), QStringList{QStringLiteral("Blocked edited")});
}

TEST_F(AppDelegateTest, AutosaveIsCoalescedAndSavesOnlyEditedDocuments)
{
    const QString edited = makeDocument(delegate, QStringLiteral("Edited"));
    const QString untouched = makeDocument(delegate, QStringLiteral("Untouched"));
    QuirewrightDocument *editedDocument = delegate.openDocument(edited);
    QuirewrightDocument *untouchedDocument = delegate.openDocument(untouched);
    ASSERT_TRUE(editedDocument && untouchedDocument);
    test::drainMainQueue();
    const QByteArray untouchedStore = fileBytes(untouched + QStringLiteral("/contents.qwrsq"));
    int untouchedSaves = 0;
    int editedSaves = 0;
    QObject::connect(untouchedDocument, &QuirewrightDocument::aboutToSave, [&untouchedSaves] { ++untouchedSaves; });
    QObject::connect(editedDocument, &QuirewrightDocument::aboutToSave, [&editedSaves] { ++editedSaves; });

    firstSection(*editedDocument)->setTitle(QStringLiteral("Autosaved"));
    for (int deactivation = 0; deactivation < 5; ++deactivation)
        delegate.applicationWillResignActive();
    test::drainMainQueueIncludingDelayed();
    EXPECT_EQ(editedSaves, 1);
    EXPECT_EQ(untouchedSaves, 0);
    EXPECT_FALSE(editedDocument->isDocumentEdited());
    EXPECT_EQ(storedSectionTitles(edited), QStringList{QStringLiteral("Autosaved")});
    EXPECT_EQ(fileBytes(untouched + QStringLiteral("/contents.qwrsq")), untouchedStore);

    // Right after an autosave the next one waits for the interval.
    firstSection(*editedDocument)->setTitle(QStringLiteral("Later"));
    delegate.applicationWillResignActive();
    test::drainMainQueue();
    EXPECT_EQ(editedSaves, 1);
    EXPECT_EQ(MainQueue::pendingDelayedCount(), 1);
    test::drainMainQueueIncludingDelayed();
    EXPECT_EQ(editedSaves, 2);
    EXPECT_EQ(storedSectionTitles(edited), QStringList{QStringLiteral("Later")});
    EXPECT_TRUE(delegate.applicationShouldTerminate());
}

TEST_F(AppDelegateTest, OpeningAPackageTwiceOrThroughItsStoreGivesTheOpenDocument)
{
    const QString package = makeDocument(delegate, QStringLiteral("Twice"));
    QuirewrightDocument *document = delegate.openDocument(package);
    ASSERT_NE(document, nullptr);
    QuirewrightDocument *other = delegate.openDocument(makeDocument(delegate, QStringLiteral("Other")));
    ASSERT_EQ(delegate.frontmostDocument(), other);

    int activated = 0;
    QObject::connect(&delegate, &AppDelegate::documentActivated, [&activated] { ++activated; });
    delegate.openFiles({package + QStringLiteral("/contents.qwrsq")});
    EXPECT_EQ(delegate.documents().size(), 2);
    EXPECT_EQ(delegate.frontmostDocument(), document);
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(workingCopies().size(), 2);

    EXPECT_EQ(delegate.documentForURL(package), document);
    EXPECT_EQ(delegate.documentForURL(package + QStringLiteral("/contents.qwrsq")), nullptr);
    EXPECT_EQ(delegate.documentForStoreURL(document->persistentDocument()->storeURL()), document);
    EXPECT_EQ(delegate.documentForStoreURL(package + QStringLiteral("/contents.qwrsq")), nullptr)
        << "The open store is the working copy's, never the package's.";
    EXPECT_EQ(delegate.documentController().recentDocumentPaths().first(), package);
    EXPECT_TRUE(delegate.applicationShouldTerminate());
}

TEST_F(AppDelegateTest, NewNeverReplacesWhatIsThere)
{
    const QString package = makeDocument(delegate, QStringLiteral("Existing"));
    const QByteArray store = fileBytes(package + QStringLiteral("/contents.qwrsq"));
    EXPECT_EQ(delegate.newDocument(package), nullptr);
    EXPECT_EQ(fileBytes(package + QStringLiteral("/contents.qwrsq")), store);
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("The document could not be created."));
    EXPECT_TRUE(delegate.documents().isEmpty());
}

} // namespace
