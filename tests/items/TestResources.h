#pragma once

#include "model/DocumentResources.h"

#include <QString>

namespace qw::test {

// Resource files of a test document, on disk like the application keeps them: files in the package's
// "Resources", symbolic links to them in the working copy's "Resources", deleted files in the package's
// "DeletedResources".
class TestResources : public DocumentResources
{
public:
    TestResources(const QString &packagePath, const QString &workingCopyPath);

    QString packageFolderPath() const override { return packagePath_; }
    QString resourcesFolderPath() const override { return workingCopyPath_ + QStringLiteral("/Resources"); }
    Result<FilePair> newResourceURLs(const QString &fileName) const override;
    Status copyFileIntoResources(const QString &sourcePath, const FilePair &pair) override;
    Status writeDataIntoResources(const QByteArray &data, const FilePair &pair) override;
    Result<QString> deleteResource(const QString &resourcePath) override;
    Result<QString> restoreResource(const QString &deletedName, const std::optional<QString> &preferredName) override;

    QString packageResources() const { return packagePath_ + QStringLiteral("/Resources"); }
    QString deletedResources() const { return packagePath_ + QStringLiteral("/DeletedResources"); }
    // Names in a folder, sorted.
    static QStringList entries(const QString &folder);

private:
    QString freeName(const QString &name, const QString &folder) const;

    QString packagePath_;
    QString workingCopyPath_;
};

} // namespace qw::test
