#pragma once

#include "model/Page.h"
#include "model/Paragraph.h"

#include <QObject>
#include <QSet>

namespace qw {

// The state of a page view: the paragraphs selected in it. A new selection is announced once it is stored.
class PageViewState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isInitialized = false;
    const QSet<Paragraph *> &selectedParagraphs() const { return selectedParagraphs_; }
    void setSelectedParagraphs(const QSet<Paragraph *> &selection)
    {
        selectedParagraphs_ = selection;
        emit objectDidChange();
    }
    // Null once the page is deleted.
    Page *page() const { return page_ && !page_->isDeleted() ? page_ : nullptr; }
    void setPage(Page *page) { page_ = page; }

signals:
    void objectDidChange();

private:
    Page *page_ = nullptr;
    QSet<Paragraph *> selectedParagraphs_;
};

} // namespace qw
