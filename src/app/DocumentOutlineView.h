#pragma once

#include "app/QuirewrightDocument.h"

#include <QPointer>
#include <QTreeWidget>

namespace qw {


// A read-only outline of a document: its sections, their chapters and their pages, each with its number
// and title, in reading order. It follows the document's changes. The document window shows it until the
// window gets its real content.
class DocumentOutlineView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit DocumentOutlineView(QuirewrightDocument *document, QWidget *parent = nullptr);
    ~DocumentOutlineView() override;

    // Rebuilds the outline from the document now.
    void reload();

private:
    void scheduleReload();

    QPointer<QuirewrightDocument> document_;
    QMetaObject::Connection contextConnection_;
    bool reloadScheduled_ = false;
};

} // namespace qw
