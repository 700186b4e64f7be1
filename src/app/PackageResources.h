#pragma once

#include "app/ResourceManager.h"
#include "model/DocumentResources.h"

#include <functional>

namespace qw {

// The resource files of an open document for the model and the paragraph items, done by the document's
// ResourceManager (which must outlive it). Files are only ever written to places in this document's own
// resource folders. While `packageStoreReplaced` says that the package's place holds a store the document
// did not write, they stay in the working copy (HeldResourceFiles.h).
class PackageResources : public DocumentResources
{
public:
    explicit PackageResources(ResourceManager &manager, std::function<bool()> packageStoreReplaced = {})
        : manager_(manager)
        , packageStoreReplaced_(std::move(packageStoreReplaced))
    {
    }

    QString packageFolderPath() const override;
    QString resourcesFolderPath() const override;
    Result<FilePair> newResourceURLs(const QString &fileName) const override;
    Status copyFileIntoResources(const QString &sourcePath, const FilePair &pair) override;
    Status writeDataIntoResources(const QByteArray &data, const FilePair &pair) override;
    Result<QString> deleteResource(const QString &resourcePath) override;
    Result<QString> restoreResource(const QString &deletedName, const std::optional<QString> &preferredName = std::nullopt) override;

private:
    Status checkPair(const FilePair &pair) const;
    bool packageStoreReplaced() const { return packageStoreReplaced_ && packageStoreReplaced_(); }
    NewResourcePlace placeForNewFiles() const;

    ResourceManager &manager_;
    std::function<bool()> packageStoreReplaced_;
};

} // namespace qw
