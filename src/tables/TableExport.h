#pragma once

#include "platform/Result.h"

#include <QString>

namespace qw {

class DataTable;
class DocumentDefaults;

// The table menu's Export: the whole table into a file, as RTF (a text table with its caption) or as
// UTF-8 tab-separated text (header line first, LF after every line). The file is replaced atomically.
class TableExport
{
public:
    enum class Format { richText, text };

    // RTF for a name ending in ".rtf", text otherwise.
    static Format formatForPath(const QString &path);
    static Status write(const DataTable *table, const DocumentDefaults *defaults, const QString &path, Format format);
    static QString failureMessage() { return QStringLiteral("The table could not be exported."); }
    static QString failureInformation(const Error &error)
    {
        return QStringLiteral("An error occurred when saving the data. Reason: ") + error.localizedDescription;
    }
};

} // namespace qw
