#pragma once

#include "app/ResourceManager.h"
#include "model/DocumentResources.h"
#include "platform/FileIdentity.h"

#include <QObject>

#include <functional>
#include <optional>

namespace qw {

// The resource files of an open document for the model and the paragraph items, done by the document's
// ResourceManager (which must outlive it). Files are only ever written to places in this document's own
// resource folders. While the package folder is away from its place, or `packageStoreReplaced` says that the
// package's place holds a store the document did not write, they stay in the working copy (HeldResourceFiles.h).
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
    // The document's own file (DocumentFileFinder), followed to the package folder wherever it lies now;
    // the working copy's entry when the document has no file of that name.
    QString resourceFilePath(const QString &name) const override;
    Result<FilePair> newResourceURLs(const QString &fileName) const override;
    Status copyFileIntoResources(const QString &sourcePath, const FilePair &pair) override;
    Status writeDataIntoResources(const QByteArray &data, const FilePair &pair) override;
    Result<QString> deleteResource(const QString &resourcePath) override;
    Result<QString> restoreResource(const QString &deletedName, const std::optional<QString> &preferredName = std::nullopt) override;

private:
    Status checkPair(const FilePair &pair) const;
    // Where the package folder lies and whether the document's files change places within its working copy
    // alone (HeldResourceFiles.h): while its package folder is not at its place (moved away, with or without
    // another folder put there), or a store the document did not write stands in it. Asked once a step: a
    // deletion of many items or its undo moves a file for each, and the answers read the package's store and
    // the folder's place. They hold until the program's next event, and only while the store file at the
    // package's path stays the same entry (a folder moved away or put in its place changes it).
    struct StepAnswers
    {
        std::optional<FileIdentity> storeFile;
        // ResourceManager::claimedPackagePlace.
        QString packageFolderNow;
        bool filesStayInWorkingCopy = false;
    };
    const StepAnswers &stepAnswers() const;
    bool filesStayInWorkingCopy() const;
    NewResourcePlace placeForNewFiles() const;

    ResourceManager &manager_;
    std::function<bool()> packageStoreReplaced_;
    mutable std::optional<StepAnswers> answersThisStep_;
    // The context of the posted call that forgets the answers once the step is over.
    mutable QObject stepEnd_;
};

} // namespace qw
