#pragma once

#include "model/DocumentRegistry.h"
#include "model/OwningDocument.h"

#include <QString>

namespace qw::test {

// For its scope, a read-only document stands in the registry in place of `document`, over the same
// objects: each of them then answers as an object of a document that cannot be written. The document is
// registered again when the scope ends.
class ReadOnlyDocumentStandIn
{
public:
    template <typename Document>
    explicit ReadOnlyDocumentStandIn(Document *document) : document_(document), packagePath_(document->packagePath())
    {
        standIn_.setObjectContext(document->objectContext());
        DocumentRegistry::unregisterDocument(document);
        DocumentRegistry::registerDocument(&standIn_);
    }
    ~ReadOnlyDocumentStandIn()
    {
        DocumentRegistry::unregisterDocument(&standIn_);
        DocumentRegistry::registerDocument(document_, packagePath_);
    }
    ReadOnlyDocumentStandIn(const ReadOnlyDocumentStandIn &) = delete;
    ReadOnlyDocumentStandIn &operator=(const ReadOnlyDocumentStandIn &) = delete;

private:
    class ReadOnlyDocument : public OwningDocument
    {
    public:
        bool isReadOnly() const override { return true; }
    };

    OwningDocument *document_;
    QString packagePath_;
    ReadOnlyDocument standIn_;
};

} // namespace qw::test
