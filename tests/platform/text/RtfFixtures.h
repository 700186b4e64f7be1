#pragma once

// Builders shared by the RTF and RTFD tests.

#include "platform/text/AttributedString.h"
#include "platform/text/RtfWriter.h"
#include "support/PictureBytes.h"

#include <QUuid>

#include <vector>

namespace rtffixtures {

using namespace qw;

inline RtfWriter::Options helveticaOptions()
{
    RtfWriter::Options options;
    options.systemFontFamily = QStringLiteral("Helvetica");
    return options;
}

// The body of an RTF document: what follows the header line that ends with the default tab, without the
// closing brace.
inline QByteArray bodyOf(const QByteArray &rtf)
{
    const QByteArray headerEnd = "\\deftab560\n";
    const qsizetype start = rtf.indexOf(headerEnd);
    if (start < 0 || !rtf.endsWith('}'))
        return "<no body in: " + rtf + '>';
    return rtf.mid(start + headerEnd.size(), rtf.size() - start - headerEnd.size() - 1);
}

inline QByteArray pngBytes(int width, int height, QColor color = Qt::red)
{
    return test::pictureBytes(width, height, color);
}

inline TextAttributes attributesWith(const char *key, const TextAttributeValue &value, TextAttributes attributes = {})
{
    attributes.set(QString::fromLatin1(key), value);
    return attributes;
}

inline AttributedString attachmentText(const TextAttachment &attachment)
{
    return AttributedString(QString(QChar(0xFFFC)), attributesWith(TextAttributeKey::attachment, attachment));
}

// A table as the data-table export makes one: a header row (bold, shaded) and body rows, border 1 point,
// padding 2 points, fixed layout at the given width. Every cell is one paragraph ended by CR.
inline AttributedString tableText(const std::vector<std::vector<QString>> &rows, double contentWidth,
                                  const QList<double> &columnWidths = {})
{
    TextTable table;
    table.id = QUuid::fromString(QStringLiteral("{5a0b0c7e-7d2f-4a53-9a55-0d8b1c1e2f30}"));
    table.columnCount = int(rows.front().size());
    table.layout = TextTableLayout::fixed;
    table.contentWidth = contentWidth;
    table.columnWidths = columnWidths;
    AttributedString text;
    for (size_t row = 0; row < rows.size(); ++row) {
        for (size_t column = 0; column < rows[row].size(); ++column) {
            TextTableBlock block;
            block.table = table;
            block.row = int(row);
            block.column = int(column);
            block.borderWidth = 1.0;
            block.padding = 2.0;
            if (row == 0)
                block.backgroundColor = Color::system(SystemColor::quaternaryLabel);
            ParagraphStyle style;
            style.textBlocks = {block};
            const Font font = row == 0 ? Font::systemFont(12, FontWeight::bold) : Font::systemFont(12);
            TextAttributes attributes = attributesWith(TextAttributeKey::font, font);
            attributes.set(TextAttributeKey::paragraphStyle, style);
            text.append(AttributedString(rows[row][column] + u'\r', attributes));
        }
    }
    return text;
}

} // namespace rtffixtures
