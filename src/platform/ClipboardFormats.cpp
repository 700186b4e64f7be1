#include "platform/ClipboardFormats.h"

#include <QMimeData>

namespace qw {

bool ClipboardFormats::accepts(qsizetype size)
{
    if (size == 0) {
        anyUnreadable_ = true;
        return false;
    }
    if (size > maximumBytes_) {
        anyTooLarge_ = true;
        return false;
    }
    return true;
}

QByteArray ClipboardFormats::bytes(const QString &type)
{
    if (!data_.hasFormat(type))
        return {};
    const QByteArray bytes = data_.data(type);
    return accepts(bytes.size()) ? bytes : QByteArray();
}

QString ClipboardFormats::text()
{
    if (!data_.hasText())
        return {};
    const QString text = data_.text();
    return accepts(text.size()) ? text : QString();
}

QString ClipboardFormats::html()
{
    if (!data_.hasHtml())
        return {};
    const QString html = data_.html();
    return accepts(html.size()) ? html : QString();
}

Error ClipboardFormats::unreadableError()
{
    return customErrorWithDomain(quirewrightErrorDomain, 25,
                                 QStringLiteral("The clipboard could not be read, because its data is too large or no "
                                                "longer available. Copy it again, in smaller parts if it is large."));
}

} // namespace qw
