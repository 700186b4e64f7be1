#pragma once

#include "app/DocumentPackage.h"
#include "app/FileOperations.h"
#include "platform/store/SqliteDatabase.h"
#include "support/TemporaryFolder.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace packagetest {

inline std::string text(const QString &value)
{
    return value.toStdString();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << text(path);
    file.write(bytes);
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// A store file that holds one label, so a test can tell which version of a store is where. The package
// code copies stores through SQLite, so they must be real ones. Replaces what is at `path`.
inline void writeStore(const QString &path, const QByteArray &label)
{
    QFile::remove(path);
    qw::SqliteDatabase db;
    ASSERT_TRUE(db.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) << text(db.errorMessage());
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE label (value BLOB)"))) << text(db.errorMessage());
    qw::SqliteStatement insert = db.prepare(QStringLiteral("INSERT INTO label (value) VALUES (?)"));
    insert.bind(1, label);
    ASSERT_EQ(insert.step(), SQLITE_DONE) << text(db.errorMessage());
}

// The label of a store that writeStore made.
inline QByteArray storeLabel(const QString &path)
{
    qw::SqliteDatabase db;
    if (!db.open(path, SQLITE_OPEN_READONLY))
        return QByteArray("<unreadable>");
    qw::SqliteStatement query = db.prepare(QStringLiteral("SELECT value FROM label"));
    return query.isValid() && query.step() == SQLITE_ROW ? query.columnBlob(0) : QByteArray("<unreadable>");
}

inline void makeLink(const QString &destination, const QString &link)
{
    ASSERT_TRUE(QFile::link(destination, link)) << text(link);
}

inline bool isLink(const QString &path)
{
    return qw::files::entryKind(path) == qw::files::EntryKind::SymbolicLink;
}

// Every entry below `folder` (hidden ones too) with its contents or link destination, so a test can
// show that nothing in a folder changed.
inline QMap<QString, QByteArray> treeState(const QString &folder)
{
    QMap<QString, QByteArray> state;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QFileInfo info(path);
        const QString relative = QDir(folder).relativeFilePath(path);
        if (info.isSymLink())
            state.insert(relative, "link:" + info.symLinkTarget().toUtf8());
        else if (info.isDir())
            state.insert(relative, "folder");
        else
            state.insert(relative, readFile(path));
    }
    return state;
}

// A temporary root with a document package "Doc.qwr" (a store labelled "STORE-1"), a working-copy base
// folder, and a folder "outside" whose files a hostile package must never touch. The user's Trash is
// redirected into the root.
class PackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toUtf8());
        ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("data"))));

        package = root.filePath(QStringLiteral("Doc.qwr"));
        base = root.filePath(QStringLiteral("WorkingCopies"));
        outside = root.filePath(QStringLiteral("outside"));
        ASSERT_TRUE(qw::createDocumentPackage(package).ok());
        writeStore(package + QStringLiteral("/contents.qwrsq"), "STORE-1");

        ASSERT_TRUE(QDir().mkpath(outside + QStringLiteral("/folder")));
        writeFile(outside + QStringLiteral("/secret.txt"), "secret");
        writeFile(outside + QStringLiteral("/folder/inner.txt"), "inner");
        outsideBefore_ = treeState(outside);
    }

    void TearDown() override
    {
        EXPECT_EQ(treeState(outside), outsideBefore_) << "Something outside the document was changed.";
        if (savedDataHome_.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", savedDataHome_);
    }

    QString inPackage(const QString &relative) const { return package + QLatin1Char('/') + relative; }
    QString trashFolder() const { return root.filePath(QStringLiteral("data/Trash/files")); }

    // The working copies in the base folder.
    QStringList workingCopies() const
    {
        return QDir(base).entryList({QStringLiteral("*.qwr")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // Hidden temporary files that a failed write left in a folder.
    static QStringList leftoverTemporaries(const QString &folder)
    {
        return QDir(folder).entryList({QStringLiteral(".*.tmp")}, QDir::AllEntries | QDir::Hidden | QDir::System);
    }

    TemporaryFolder root;
    QString package;
    QString base;
    QString outside;

private:
    QByteArray savedDataHome_;
    QMap<QString, QByteArray> outsideBefore_;
};

} // namespace packagetest
