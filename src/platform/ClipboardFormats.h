#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

#include <limits>

class QMimeData;

namespace qw {

// Reads the forms of clipboard data and remembers which could not be had. The window system may offer a
// form and then hand over nothing for it: X11 gives up a transfer that takes longer than a few seconds,
// so a clipboard of many megabytes names its text yet answers with none. Such a form is unreadable, not
// empty: a paste that finds nothing else says that the clipboard could not be read. A form of more bytes
// than the reader takes is not returned either, and noted as too large.
class ClipboardFormats
{
public:
    explicit ClipboardFormats(const QMimeData &data, qsizetype maximumBytes = std::numeric_limits<qsizetype>::max())
        : data_(data), maximumBytes_(maximumBytes)
    {
    }

    // The bytes of the form; empty when it is not offered, could not be read or is too large.
    QByteArray bytes(const QString &type);
    // The text (its characters counted against the bound); empty as for bytes(). Every text/plain form is
    // read: UTF-8 first, then a form without a charset, then one in any other charset Qt decodes.
    QString text();
    // The HTML; empty as for bytes().
    QString html();

    bool anyTooLarge() const { return anyTooLarge_; }
    bool anyUnreadable() const { return anyUnreadable_; }

    // Whether the data offers plain text in any of the forms text() reads.
    static bool offersText(const QMimeData &data);

    // Why a paste that found nothing it could read did nothing.
    static Error unreadableError();

private:
    // Whether a form of that size is returned; notes why not.
    bool accepts(qsizetype size);

    const QMimeData &data_;
    qsizetype maximumBytes_;
    bool anyTooLarge_ = false;
    bool anyUnreadable_ = false;
};

} // namespace qw
