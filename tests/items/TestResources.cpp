/*
 * Keeps resource files on disk in a package folder, with a symbolic link of the same name in the
 * working copy for each file added. A caller first asks newResourceURLs for a pair of paths, then
 * passes that pair to the copy or write method, which makes the file and then its link. Deleting
 * takes the link away and moves the file to the deleted folder; restoring moves it back and links
 * it again.
 */
#include "TestResources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qw::test {

namespace {

Error failure(const QString &sentence)
{
    return customErrorWithDomain(quirewrightErrorDomain, 1, sentence);
}

QString candidate(const QString &name, int number)
{
    if (number == 0)
        return name;
    const QFileInfo info(name);
    // The number goes before the last extension: "clip.mp4" with 1 gives "clip_1.mp4", and
    // "a.tar.gz" gives "a.tar_1.gz".
    return info.completeBaseName() + QLatin1Char('_') + QString::number(number) + QLatin1Char('.') + info.suffix();
}

} // namespace

TestResources::TestResources(const QString &packagePath, const QString &workingCopyPath)
    : packagePath_(packagePath), workingCopyPath_(workingCopyPath)
{
    QDir().mkpath(packageResources());
    QDir().mkpath(deletedResources());
    QDir().mkpath(resourcesFolderPath());
}

QStringList TestResources::entries(const QString &folder)
{
    // QDir::System makes dangling links appear in the list, which QDir otherwise leaves out.
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString TestResources::freeName(const QString &name, const QString &folder) const
{
    for (int number = 0;; ++number) {
        const QString tried = candidate(name, number);
        // exists() follows a link and is false for a dangling one, so links are asked about
        // separately; otherwise QFile::link would later fail on the taken name.
        const bool linked = folder == packageResources() && QFileInfo(resourcesFolderPath() + QLatin1Char('/') + tried).isSymLink();
        if (!QFileInfo(folder + QLatin1Char('/') + tried).exists() && !linked)
            return tried;
    }
}

Result<DocumentResources::FilePair> TestResources::newResourceURLs(const QString &fileName) const
{
    const QString name = freeName(fileName, packageResources());
    // Nothing is created here, so two calls in a row without a write between them give the same
    // pair.
    return FilePair{packageResources() + QLatin1Char('/') + name, resourcesFolderPath() + QLatin1Char('/') + name};
}

Status TestResources::copyFileIntoResources(const QString &sourcePath, const FilePair &pair)
{
    if (!QFile::copy(sourcePath, pair.packagePath))
        return failure(QStringLiteral("The file could not be copied."));
    // QFile::link takes the existing file first and the new link second.
    if (!QFile::link(pair.packagePath, pair.workingCopyPath))
        return failure(QStringLiteral("The link could not be made."));
    return {};
}

Status TestResources::writeDataIntoResources(const QByteArray &data, const FilePair &pair)
{
    QFile file(pair.packagePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return failure(QStringLiteral("The file could not be written."));
    file.close();
    if (!QFile::link(pair.packagePath, pair.workingCopyPath))
        return failure(QStringLiteral("The link could not be made."));
    return {};
}

Result<QString> TestResources::deleteResource(const QString &resourcePath)
{
    // Just the last path component counts, so the path of the link serves as well as that of the
    // file.
    const QString name = QFileInfo(resourcePath).fileName();
    const QString source = packageResources() + QLatin1Char('/') + name;
    if (!QFileInfo::exists(source))
        return failure(QStringLiteral("The file does not exist."));
    const QString target = deletedResources() + QLatin1Char('/') + freeName(name, deletedResources());
    // The link first: once its file is gone it dangles, and a dangling link counts as missing to QFile.
    QFile::remove(resourcesFolderPath() + QLatin1Char('/') + name);
    if (!QFile::rename(source, target))
        return failure(QStringLiteral("The file could not be moved."));
    return target;
}

Result<QString> TestResources::restoreResource(const QString &deletedName, const std::optional<QString> &preferredName)
{
    const QString source = deletedResources() + QLatin1Char('/') + deletedName;
    if (!QFileInfo::exists(source))
        return failure(QStringLiteral("The file is not among the deleted files."));
    const QString name = freeName(preferredName.value_or(deletedName), packageResources());
    const QString target = packageResources() + QLatin1Char('/') + name;
    // The move comes first, as the link has to point to the file's new place.
    if (!QFile::rename(source, target) || !QFile::link(target, resourcesFolderPath() + QLatin1Char('/') + name))
        return failure(QStringLiteral("The file could not be restored."));
    return target;
}

} // namespace qw::test
