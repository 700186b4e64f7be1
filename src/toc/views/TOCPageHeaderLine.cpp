/*
 * Writes the document's last page number into the header line, and writes it again after each
 * renumbering.
 */
#include "toc/views/TOCPageHeaderLine.h"

namespace qw {

TOCPageHeaderLine::TOCPageHeaderLine(const OwningDocument *document, ViewEnv env, QWidget *parent)
    : PageHeaderLine(std::move(env), parent)
{
    // Reads document_ when called, so it follows the latest refresh() and not the constructor's
    // argument.
    followRenumbering([this] { refresh(document_); });
    refresh(document);
}

void TOCPageHeaderLine::refresh(const OwningDocument *document)
{
    document_ = document;
    setPageNumberText(textFor(document));
}

QString TOCPageHeaderLine::textFor(const OwningDocument *document)
{
    return QStringLiteral("1 (%1)").arg(document ? document->lastPageNumber() : 0);
}

} // namespace qw

#include "moc_TOCPageHeaderLine.cpp"
