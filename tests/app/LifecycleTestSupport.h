#pragma once

#include "app/AppDelegate.h"
#include "app/DocumentPackage.h"
#include "app/PersistentDocument.h"
#include "app/QuirewrightDocument.h"
#include "model/Chapter.h"
#include "model/Page.h"
#include "model/Section.h"
#include "platform/RecordingErrorPresenter.h"
#include "platform/UserDefaults.h"
#include "PackageTestSupport.h"
#include "support/MainQueueDrain.h"
#include "support/OutlineBuilder.h"
#include "support/TemporaryFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace lifecycletest {

// The same helper as the package tests', so test files that use both namespaces see one function.
using packagetest::text;

// Points the user's data and configuration folders into `root` while it lives.
class UserFoldersRedirect
{
public:
    explicit UserFoldersRedirect(const QString &root)
        : savedData_(qgetenv("XDG_DATA_HOME"))
        , savedConfig_(qgetenv("XDG_CONFIG_HOME"))
    {
        QDir().mkpath(root + QStringLiteral("/data"));
        QDir().mkpath(root + QStringLiteral("/config"));
        qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
    }
    ~UserFoldersRedirect()
    {
        restore("XDG_DATA_HOME", savedData_);
        restore("XDG_CONFIG_HOME", savedConfig_);
    }

private:
    static void restore(const char *name, const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QByteArray savedData_;
    QByteArray savedConfig_;
};

// A temporary root with the user's folders redirected into it, a working-copy base folder, preferences
// in an INI file of their own and an alert recorder; settings() makes a delegate over all of them.
class LifecycleTest : public ::testing::Test
{
protected:
    qw::AppDelegate::Settings settings()
    {
        qw::AppDelegate::Settings settings;
        settings.userDefaults = &userDefaults;
        settings.workingCopyBaseFolder = base;
        settings.errorPresenter = &alerts;
        return settings;
    }

    QString place(const QString &name) const { return root.filePath(name); }

    // The working copies in the base folder.
    QStringList workingCopies() const
    {
        return QDir(base).entryList({QStringLiteral("*.qwr")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // A new package made through the delegate, saved and closed again: a section, chapter and page
    // titled "Title" in its store.
    QString makeDocument(qw::AppDelegate &delegate, const QString &name)
    {
        qw::QuirewrightDocument *document = delegate.newDocument(place(name));
        EXPECT_NE(document, nullptr);
        qw::test::drainMainQueue();
        const QString package = document ? document->packagePath() : QString();
        EXPECT_TRUE(delegate.closeDocument(document));
        qw::test::drainMainQueue();
        return package;
    }

    // Renames the open document's package to `moved` while it holds a change, then closes it, confirming the
    // close: the change stays in its working copy, kept for the place the folder had.
    void closeRenamedHoldingAChange(qw::AppDelegate &delegate, qw::QuirewrightDocument *document, const QString &moved)
    {
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(QDir().rename(document->packagePath(), moved));
        firstSection(*document)->setTitle(QStringLiteral("Typed after the rename"));
        alerts.clear();
        alerts.setConfirmationAnswer(true);
        ASSERT_TRUE(delegate.closeDocument(document));
    }

    // A new paragraph on the first page of a package's store opened in `context` (test::openTestStore).
    static qw::Paragraph *insertParagraphOnFirstPage(qw::ObjectContext &context)
    {
        qw::OwningDocument reader;
        reader.setObjectContext(&context);
        qw::Page *page = reader.sortedSections().constFirst()->firstChapter()->firstPage();
        return qw::test::insertParagraph(context, page, 1.0);
    }

    static qw::Section *firstSection(const qw::QuirewrightDocument &document)
    {
        const QList<qw::Section *> sections = document.sortedSections();
        return sections.isEmpty() ? nullptr : sections.constFirst();
    }

    // The section titles in a package's store as it is on disk.
    static QStringList storedSectionTitles(const QString &package)
    {
        auto opened = qw::PersistentDocument::openStoreFile(package + QStringLiteral("/contents.qwrsq"),
                                                            qw::PersistentStore::OpenMode::ReadOnly);
        if (!opened)
            return {QStringLiteral("<unreadable: %1>").arg(opened.error().localizedDescription)};
        QStringList titles;
        qw::OwningDocument reader;
        reader.setObjectContext((*opened)->objectContext());
        for (qw::Section *section : reader.sortedSections())
            titles.append(section->title());
        return titles;
    }

    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    // Turns the package's store file into a folder, so that no snapshot can be renamed over it.
    static void blockStoreWrites(const QString &package)
    {
        const QString store = package + QStringLiteral("/contents.qwrsq");
        ASSERT_TRUE(QFile::rename(store, store + QStringLiteral(".saved")));
        ASSERT_TRUE(QDir().mkdir(store));
    }
    static void unblockStoreWrites(const QString &package)
    {
        const QString store = package + QStringLiteral("/contents.qwrsq");
        ASSERT_TRUE(QDir(store).removeRecursively());
        ASSERT_TRUE(QFile::rename(store + QStringLiteral(".saved"), store));
    }

    TemporaryFolder root;
    UserFoldersRedirect folders{root.path()};
    QString base = root.filePath(QStringLiteral("WorkingCopies"));
    qw::UserDefaults userDefaults{root.filePath(QStringLiteral("preferences.ini"))};
    qw::RecordingErrorPresenter alerts;
};

} // namespace lifecycletest
