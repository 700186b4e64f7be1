#pragma once

#include "model/DocumentResources.h"

namespace qw {

class ResourceManager;

// The resource files of an open document for the model and the paragraph items, done by the document's
// ResourceManager (which must outlive it). Files are only ever written to places in this document's own
// resource folders.
class PackageResources : public DocumentResources
{
public:
    explicit PackageResources(ResourceManager &manager) : manager_(manager) {}

    QString packageFolderPath() const override;
    QString resourcesFolderPath() const override;
    Result<FilePair> newResourceURLs(const QString &fileName) const override;
    Status copyFileIntoResources(const QString &sourcePath, const FilePair &pair) override;
    Status writeDataIntoResources(const QByteArray &data, const FilePair &pair) override;
    Result<QString> deleteResource(const QString &resourcePath) override;
    Result<QString> restoreResource(const QString &deletedName, const std::optional<QString> &preferredName = std::nullopt) override;

private:
    Status checkPair(const FilePair &pair) const;

    ResourceManager &manager_;
};

} // namespace qw
