#include "toc/views/TOCPageHeaderLine.h"

namespace qw {

TOCPageHeaderLine::TOCPageHeaderLine(const OwningDocument *document, ViewEnv env, QWidget *parent)
    : PageHeaderLine(std::move(env), parent)
{
    refresh(document);
}

QString TOCPageHeaderLine::textFor(const OwningDocument *document)
{
    return QStringLiteral("1 (%1)").arg(document ? document->lastPageNumber() : 0);
}

} // namespace qw
