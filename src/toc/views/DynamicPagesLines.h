#pragma once

#include "model/DynamicPageType.h"
#include "model/OwningDocument.h"
#include "structure/OutlineLineHelpers.h"

#include <QWidget>

class QVBoxLayout;

namespace qw {

class OutlineLink;

// The block that closes the table of contents: one line per generated list page that has entries, in
// the order tables, figures, movies, PDFs, file references, anchors (never the search page), each with
// the list's title, a dotted leader and the list page's number as a link that shows it. Worked out anew
// on every refresh().
class DynamicPagesLines : public QWidget
{
    Q_OBJECT

public:
    static constexpr int topGap = 20;
    static constexpr int lineSpacing = 8;

    explicit DynamicPagesLines(SharedOutlineContext context, QWidget *parent = nullptr);

    void refresh();

    // The titles of the lines shown, in order.
    QStringList lineTitles() const;
    OutlineLink *numberLink(DynamicPageType type) const;

    // The lists the block names, in its order, with their titles.
    static const QList<std::pair<DynamicPageType, QString>> &listPages();

private:
    SharedOutlineContext context_;
    QVBoxLayout *lines_;
    QList<std::pair<DynamicPageType, QWidget *>> shown_;
};

} // namespace qw
