#pragma once

#include "app/QuirewrightDocument.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace qw {

class UserDefaults;

// The open documents of the application, frontmost first, and the list of recent documents.
//
// The controller owns the documents it is given (as their QObject parent) until it forgets them. The
// recent documents are package folders, most recent first, kept in the user defaults under
// "recentDocuments"; entries that name a package's store file "contents.qwrsq" are repaired to name the
// package, in place, without changing the order.
class DocumentController : public QObject
{
    Q_OBJECT

public:
    static constexpr int maximumRecentDocuments = 10;
    static inline const QString recentDocumentsKey = QStringLiteral("recentDocuments");

    explicit DocumentController(UserDefaults &userDefaults, QObject *parent = nullptr);
    ~DocumentController() override;

    // Takes the document over, makes it the frontmost one and notes its package as the most recent.
    void addDocument(QuirewrightDocument *document);
    // Forgets the document; it is deleted once control is back in the event loop.
    void removeDocument(QuirewrightDocument *document);

    // Frontmost first.
    QList<QuirewrightDocument *> orderedDocuments() const;
    QuirewrightDocument *frontmostDocument() const;
    void setFrontmostDocument(QuirewrightDocument *document);
    bool isEmpty() const { return documents_.isEmpty(); }

    // The open document of that package folder (reached by any path, through symbolic links too), or of
    // that store file (the working copy's, never the package's); null when none. The path asked for is
    // resolved only when no open document has it as it stands; the open ones' packages were resolved when
    // they were added.
    QuirewrightDocument *documentForPackagePath(const QString &packagePath) const;
    QuirewrightDocument *documentForStorePath(const QString &storePath) const;
    // The working copies the open documents use.
    QStringList workingCopiesInUse() const;

    QStringList recentDocumentPaths() const;
    void noteRecentDocument(const QString &packagePath);
    // Drops the entry of a package that is no longer where it was (moved, say).
    void forgetRecentDocument(const QString &packagePath);
    void clearRecentDocuments();
    // Rewrites the stored list when one of its entries names a store file; otherwise leaves it alone.
    void repairRecentDocuments();
    // The list with every "contents.qwrsq" entry (extension compared exactly) replaced by its folder, in
    // the same order; a later duplicate of an entry is dropped.
    static QStringList repairedRecentDocumentPaths(const QStringList &paths);

signals:
    void documentsChanged();
    void recentDocumentsChanged();

private:
    void storeRecentDocuments(const QStringList &paths);

    struct OpenDocument
    {
        QPointer<QuirewrightDocument> document;
        // Its package folder with symbolic links resolved, as it was when the document was added (the
        // program moves a package only once its document is closed); empty when it could not be resolved.
        QString canonicalPackagePath;
    };
    qsizetype indexOf(const QuirewrightDocument *document) const;

    UserDefaults &userDefaults_;
    // Frontmost first.
    QList<OpenDocument> documents_;
};

} // namespace qw
