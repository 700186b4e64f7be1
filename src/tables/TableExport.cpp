/*
 * Writes a whole table to one file. The format picks the path: an attributed string through
 * RtfWriter, or tab-separated text as UTF-8.
 */
#include "tables/TableExport.h"

#include "items/DataTableContent.h"
#include "platform/FileWrites.h"
#include "platform/text/RtfWriter.h"

#include <QSaveFile>

namespace qw {

TableExport::Format TableExport::formatForPath(const QString &path)
{
    return path.endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive) ? Format::richText : Format::text;
}

Status TableExport::write(const DataTable *table, const DocumentDefaults *defaults, const QString &path, Format format)
{
    QByteArray bytes;
    if (format == Format::richText) {
        bytes = RtfWriter().write(DataTableContent::attributedStringForExport(table, defaults));
    } else {
        QString text = DataTableContent::tabSeparatedText(table);
        // Carriage returns in the text become line feeds before encoding.
        text.replace(u'\r', u'\n');
        bytes = text.toUtf8();
    }
    // QSaveFile puts the bytes under the final name only at the commit, so a failed open or write
    // leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !writeAllBytes(file, bytes) || !commitSaveFile(file))
        return customErrorWithDomain(quirewrightErrorDomain, 0, file.errorString() + u'.');
    return {};
}

} // namespace qw
