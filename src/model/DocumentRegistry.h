#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace qw {

class OwningDocument;

// The open documents of the process, found by the file of the store they have open. Model objects reach
// their document through it (ModelObject::owningDocument). Everything runs on the GUI thread.
//
// A document stands in the registry at most once; a destroyed document drops out by itself.
class DocumentRegistry
{
public:
    static void registerDocument(OwningDocument *document);
    static void unregisterDocument(OwningDocument *document);

    // The first registered document whose object context has a store at exactly that file, or null.
    // Documents without a context or store are skipped.
    static OwningDocument *documentForStoreURL(const QUrl &storeURL);
    static OwningDocument *documentForStorePath(const QString &storePath);

    static QList<OwningDocument *> documents();

    // Forgets every document (tests start from an empty registry).
    static void reset();
};

} // namespace qw
