#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace qw {

class OwningDocument;

// The open documents of the process, found by the file of the store they have open or by the package
// folder they were opened from. Model objects reach their document through it
// (ModelObject::owningDocument); the application finds an open package through it. Everything runs on
// the GUI thread.
//
// A document stands in the registry at most once; a destroyed document drops out by itself. Paths are
// compared absolute and clean, without a trailing slash. The registry lasts to the very end of the
// process, so a document may unregister from a destructor that runs after main has returned.
class DocumentRegistry
{
public:
    // Registering a document again replaces its package path. A document without a package path is only
    // found by its store.
    static void registerDocument(OwningDocument *document, const QString &packagePath = QString());
    static void unregisterDocument(OwningDocument *document);

    // The document registered under that package folder, or null.
    static OwningDocument *documentForPackagePath(const QString &packagePath);
    // The package folder a document was registered under; empty when it has none or is not registered.
    static QString packagePath(const OwningDocument *document);

    // The first registered document whose object context has a store at exactly that file, or null.
    // Documents without a context or store are skipped.
    static OwningDocument *documentForStoreURL(const QUrl &storeURL);
    static OwningDocument *documentForStorePath(const QString &storePath);

    static QList<OwningDocument *> documents();

    // Forgets every document (tests start from an empty registry).
    static void reset();
};

} // namespace qw
