/*
 * Builds a framed box with a centred label for an item. The constructor gives the item, and the
 * host when there is one, to a view state that is its child, then writes the kind's title and the
 * legend into the label.
 */
#include "text/PlainItemView.h"

#include "window/ParagraphItemHost.h"
#include "window/ParagraphItemViewState.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qw {

PlainItemView::PlainItemView(const ParagraphItemViewContext &context, QWidget *parent)
    : QFrame(parent), state_(new ParagraphItemViewState(this)), title_(new QLabel(this))
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setObjectName(context.viewControllerIdentifier);
    state_->setParagraphItem(context.item);
    state_->loadItemProperties();
    if (context.host)
        state_->setHost(context.host);
    // The host may be null, but the item may not: it is read here without a check.
    QString text = kindTitle(context.item->kind());
    if (!context.item->legend().isEmpty())
        text += QStringLiteral("\n") + context.item->legend();
    title_->setText(text);
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title_);
}

QString PlainItemView::kindTitle(ParagraphItemKind kind)
{
    // Without a default case, compilers can warn when a new kind has no title here.
    switch (kind) {
    case ParagraphItemKind::table: return tr("Data Table");
    case ParagraphItemKind::figure: return tr("Figure");
    case ParagraphItemKind::movie: return tr("Movie");
    case ParagraphItemKind::pdfObject: return tr("PDF");
    case ParagraphItemKind::fileReference: return tr("File Reference");
    }
    return {};
}

} // namespace qw

#include "moc_PlainItemView.cpp"
