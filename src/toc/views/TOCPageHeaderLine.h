#pragma once

#include "model/OwningDocument.h"
#include "window/PageHeaderLine.h"

namespace qw {

// The header line of the table of contents, page 1 of every document: "1 (N)", N the document's last
// page number (0 without a document).
class TOCPageHeaderLine : public PageHeaderLine
{
    Q_OBJECT

public:
    TOCPageHeaderLine(const OwningDocument *document, ViewEnv env, QWidget *parent = nullptr);

    static QString textFor(const OwningDocument *document);
    // Shows the numbers of `document`, and again whenever its pages are renumbered.
    void refresh(const OwningDocument *document);

private:
    QPointer<const OwningDocument> document_;
};

} // namespace qw
