/*
 * Fetches one form of clipboard data at a time and passes its size through accepts(), which either
 * lets it out or sets a flag that stays set. The flags therefore tell why nothing came back only
 * after the wanted forms have been read. Text that Qt does not report itself is looked for among
 * the text/plain forms that name a charset.
 */
#include "platform/ClipboardFormats.h"

#include <QMimeData>
#include <QStringDecoder>

#include <optional>

namespace qw {

namespace {

// The charset a text/plain form names ("text/plain; charset=\"ISO-8859-1\"" names ISO-8859-1), empty for
// text/plain without one; nothing for a form of another type.
std::optional<QString> plainTextCharset(const QString &format)
{
    const QStringList parts = format.split(u';');
    // split() keeps empty parts, so even an empty format leaves one part for constFirst().
    if (parts.constFirst().trimmed().compare(u"text/plain", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    for (const QString &part : parts.mid(1)) {
        const QString parameter = part.trimmed();
        if (!parameter.startsWith(u"charset=", Qt::CaseInsensitive))
            continue;
        QString charset = parameter.mid(8).trimmed();
        // The length check keeps a lone quote from counting as both the opening and the closing
        // one.
        if (charset.size() >= 2 && charset.startsWith(u'"') && charset.endsWith(u'"'))
            charset = charset.mid(1, charset.size() - 2);
        return charset;
    }
    return QString();
}

bool namesUtf8(const QString &charset)
{
    return charset.compare(u"utf-8", Qt::CaseInsensitive) == 0 || charset.compare(u"utf8", Qt::CaseInsensitive) == 0;
}

// The text/plain forms that name a charset Qt decodes, UTF-8 first, each with its charset.
QList<std::pair<QString, QString>> decodablePlainTextForms(const QMimeData &data)
{
    QList<std::pair<QString, QString>> forms;
    for (const QString &format : data.formats()) {
        const std::optional<QString> charset = plainTextCharset(format);
        // A charset Qt cannot decode is dropped here, so text() can build its decoder from the
        // name without checking again.
        if (!charset || charset->isEmpty() || !QStringDecoder(charset->toLatin1().constData()).isValid())
            continue;
        if (namesUtf8(*charset))
            forms.prepend({format, *charset});
        else
            forms.append({format, *charset});
    }
    return forms;
}

} // namespace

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
    // A form that is not offered sets no flag, unlike one that is offered and yields no bytes.
    if (!data_.hasFormat(type))
        return {};
    const QByteArray bytes = data_.data(type);
    return accepts(bytes.size()) ? bytes : QByteArray();
}

QString ClipboardFormats::text()
{
    // Qt reads text/plain itself, whichever of the X11 text targets the owner offers it as.
    if (data_.hasText()) {
        const QString text = data_.text();
        return accepts(text.size()) ? text : QString();
    }
    for (const auto &[format, charset] : decodablePlainTextForms(data_)) {
        const QByteArray encoded = data_.data(format);
        // A rejected form leaves its flag set even when a later one succeeds, so a flag alone does
        // not mean that no text was found.
        if (!accepts(encoded.size()))
            continue;
        QStringDecoder decoder(charset.toLatin1().constData());
        const QString text = decoder.decode(encoded);
        // The bound applies twice, first to the encoded bytes and then to the decoded characters.
        if (accepts(text.size()))
            return text;
    }
    return {};
}

bool ClipboardFormats::offersText(const QMimeData &data)
{
    return data.hasText() || !decodablePlainTextForms(data).isEmpty();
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
