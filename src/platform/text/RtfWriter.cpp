/*
 * Runs the piecewise RTF writer over a whole text as a single piece, with memory buffers for the
 * body and the result, and turns link values into percent-encoded URLs.
 */
#include "platform/text/RtfWriter.h"

#include "platform/text/RtfStreamWriter.h"

#include <QBuffer>
#include <QUrl>

namespace qw {

RtfWriter::RtfWriter(Options options) : options_(std::move(options)) {}

QByteArray RtfWriter::write(const AttributedString &text) const
{
    // The stream writer fills this buffer and finish() reads it back behind the header, so it must
    // be open both ways.
    QBuffer body;
    body.open(QIODevice::ReadWrite);
    QByteArray rtf;
    QBuffer document(&rtf);
    document.open(QIODevice::WriteOnly);
    RtfStreamWriter stream(body, options_);
    // Memory takes every write, so neither step can fail.
    if (!stream.append(text, options_.attachmentFileNames) || !stream.finish(document))
        return {};
    return rtf;
}

QString RtfWriter::encodedLink(const QString &link)
{
    const QString trimmed = link.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl url(trimmed, QUrl::TolerantMode);
    if (!url.isValid())
        return {};
    return url.toString(QUrl::FullyEncoded);
}

} // namespace qw
