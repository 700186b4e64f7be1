// RTF from the clipboard, read for table cells and for paragraph text: reading must never crash, a table
// is refused whole rather than cut at the limits, and the paragraphs never pass theirs.

#include "platform/text/RtfReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray rtf = QByteArray("{\\rtf1 ") + QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    qw::RtfReader::Limits limits;
    limits.maximumRows = 20;
    limits.maximumColumns = 8;
    limits.maximumDepth = 40;
    limits.maximumParagraphs = 50;

    const qw::RtfReader::Document document = qw::RtfReader::read(rtf, limits);
    if (document.tooLarge && !document.table.isEmpty())
        __builtin_trap();
    if (document.table.size() > limits.maximumRows)
        __builtin_trap();
    for (const QStringList &row : document.table)
        if (row.isEmpty() || row.size() > limits.maximumColumns)
            __builtin_trap();

    const std::optional<qw::RtfReader::FormattedText> text = qw::RtfReader::readParagraphs(rtf, limits);
    if (text && text->paragraphs.size() > limits.maximumParagraphs)
        __builtin_trap();
    return 0;
}
