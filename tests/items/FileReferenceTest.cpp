/*
 * Checks references to files that stay outside the document package: how their location is
 * recorded, found again, shown as an icon and opened. setFile records an absolute path and one
 * relative to the package, and resolvedPath uses them to find the file, renewing the recorded
 * paths after a move. openFile takes two callbacks, one that asks for confirmation and one that
 * does the opening, so the tests can watch each step without launching a program. Its result is
 * empty unless there is an alert to show.
 */
#include "ItemsFixture.h"

#include "items/FileReferenceFile.h"
#include "items/TextHolder.h"
#include "model/FileReference.h"

#include <QBuffer>

namespace qw::test {
namespace {

using FileReferenceTest = ItemsFixture;

TEST_F(FileReferenceTest, RecordsAbsoluteAndPackageRelativePaths)
{
    FileReference *reference = TextHolder(makePlacedParagraph()).attachFileReference(nullptr, 0);
    const QString path = writeText(QStringLiteral("notes.txt"), "hello");
    FileReferenceFile::setFile(reference, path);
    EXPECT_EQ(reference->absoluteLocation(), path);
    EXPECT_EQ(reference->filePath(), path);
    // The path is counted from the package folder itself: one step up leaves Doc.qwr, and
    // "outside" lies beside it.
    EXPECT_EQ(reference->relativeLocation(), QStringLiteral("../outside/notes.txt"));
    EXPECT_EQ(FileReferenceFile::resolvedPath(reference), path);
    EXPECT_EQ(FileReferenceFile::fileName(reference), QStringLiteral("notes.txt"));
}

TEST_F(FileReferenceTest, FindsAFileMovedTogetherWithThePackage)
{
    FileReference *reference = TextHolder(makePlacedParagraph()).attachFileReference(nullptr, 0);
    FileReferenceFile::setFile(reference, writeText(QStringLiteral("notes.txt"), "hello"));
    // Elsewhere the same two folders: the package and the file beside it.
    const QString moved = folder.filePath(QStringLiteral("moved"));
    QDir().mkpath(moved);
    // Both folders move by the same step. The recorded absolute path no longer leads anywhere, but
    // the way from the package to the file is unchanged.
    ASSERT_TRUE(QDir().rename(folder.filePath(QStringLiteral("outside")), moved + QStringLiteral("/outside")));
    ASSERT_TRUE(QDir().rename(folder.filePath(QStringLiteral("Doc.qwr")), moved + QStringLiteral("/Doc.qwr")));
    TestResources movedResources(moved + QStringLiteral("/Doc.qwr"), folder.filePath(QStringLiteral("working.qwr")));
    // The relative path is followed from the package of the document's current resources, so these
    // must name the new place before resolving.
    document->setResources(&movedResources);

    const QString expected = moved + QStringLiteral("/outside/notes.txt");
    EXPECT_EQ(FileReferenceFile::resolvedPath(reference), expected);
    // Resolving is more than a query: when the file is found elsewhere, the new path is written
    // back to the reference.
    EXPECT_EQ(reference->absoluteLocation(), expected) << "renewed";
    EXPECT_EQ(reference->filePath(), expected);
}

TEST_F(FileReferenceTest, AMissingFileKeepsItsLastName)
{
    FileReference *reference = TextHolder(makePlacedParagraph()).attachFileReference(nullptr, 0);
    // Only the file path is set and nothing exists there. The name shown then comes from the last
    // part of that path.
    reference->setFilePath(QStringLiteral("/nowhere/report.odt"));
    EXPECT_FALSE(FileReferenceFile::resolvedPath(reference));
    EXPECT_EQ(FileReferenceFile::fileName(reference), QStringLiteral("report.odt"));
}

TEST_F(FileReferenceTest, IconsRecordedOrEmpty)
{
    FileReference *reference = TextHolder(makePlacedParagraph()).attachFileReference(nullptr, 0);
    // Without icon data, and with data that cannot be decoded, an icon of 34 by 34 is still
    // returned, so callers get a size to lay out.
    EXPECT_EQ(FileReferenceFile::fileIcon(reference).size(), QSize(34, 34));
    reference->setIconData(QByteArrayLiteral("not an image"));
    EXPECT_EQ(FileReferenceFile::fileIcon(reference).size(), QSize(34, 34));
    QImage icon(64, 64, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "png");
    reference->setIconData(png);
    // A readable icon keeps its own size and is not scaled to 34 by 34.
    EXPECT_EQ(FileReferenceFile::fileIcon(reference).size(), QSize(64, 64));
}

TEST_F(FileReferenceTest, OpeningAsksBeforeRunningCode)
{
    FileReference *reference = TextHolder(makePlacedParagraph()).attachFileReference(nullptr, 0);
    QList<QUrl> opened;
    // Stands in for the system's opener: it notes the address and reports success.
    const auto opener = [&](const QUrl &url) {
        opened.append(url);
        return true;
    };
    const QString text = writeText(QStringLiteral("plain.txt"), "words");
    FileReferenceFile::setFile(reference, text);
    // A plain text file is opened without asking, so an empty confirmation callback is enough
    // here.
    EXPECT_FALSE(FileReferenceFile::openFile(reference, {}, opener));
    EXPECT_EQ(opened, QList<QUrl>({QUrl::fromLocalFile(text)}));

    // The test gives these two files no execute permission, unlike the one below, and each must
    // still ask first.
    for (const auto &[name, contents] : {std::pair("run.sh", "#!/bin/sh\necho hi\n"),
                                         std::pair("app.desktop", "[Desktop Entry]\nExec=true\n")}) {
        const QString path = writeText(QString::fromLatin1(name), contents);
        EXPECT_TRUE(FileReferenceFile::needsConfirmationToOpen(path)) << name;
    }
    const QString script = writeText(QStringLiteral("tool"), "#!/bin/sh\n");
    // This file has no telling extension; its contents and the owner's execute permission are what
    // it has to show.
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    FileReference *risky = TextHolder(makePlacedParagraph()).attachFileReference(nullptr, 0);
    FileReferenceFile::setFile(risky, script);
    QStringList asked;
    // Declining is the user's choice and no error: no alert comes back, and the opener is not
    // called.
    EXPECT_FALSE(FileReferenceFile::openFile(risky, [&](const QString &path) { asked.append(path); return false; }, opener));
    EXPECT_EQ(asked, QStringList({script}));
    EXPECT_EQ(opened.size(), 1) << "declined: not opened";
    EXPECT_FALSE(FileReferenceFile::openFile(risky, [](const QString &) { return true; }, opener));
    // After consent the script is the second address opened, following the text file.
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(FileReferenceTest, AnUnreachableFileGivesTheAlert)
{
    FileReference *reference = TextHolder(makePlacedParagraph()).attachFileReference(nullptr, 0);
    // The opener would report success, so the alert stems from the reference having no reachable
    // file. Without any recorded path the text says "unknown".
    std::optional<Alert> alert = FileReferenceFile::openFile(reference, {}, [](const QUrl &) { return true; });
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->messageText, QStringLiteral("The file could not be opened."));
    EXPECT_EQ(alert->informativeText, QStringLiteral("The file is not accessible.\nFile path: \"unknown\""));
    reference->setFilePath(QStringLiteral("/gone/x.txt"));
    alert = FileReferenceFile::openFile(reference, {}, [](const QUrl &) { return true; });
    EXPECT_TRUE(alert->informativeText.endsWith(QStringLiteral("\"/gone/x.txt\"")));
}

} // namespace
} // namespace qw::test
