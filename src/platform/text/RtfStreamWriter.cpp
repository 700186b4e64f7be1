#include "platform/text/RtfStreamWriter.h"

#include "platform/FileWrites.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <vector>

namespace qw {

namespace {

// The page: A4 with margins of one inch, all in twips (a twentieth of a point).
constexpr int pageWidthTwips = 11906;
constexpr int pageHeightTwips = 16838;
constexpr int marginTwips = 1440;
constexpr int textWidthTwips = pageWidthTwips - 2 * marginTwips;
// The default tab interval of the text system: 28 points.
constexpr int defaultTabTwips = 560;
// Readers keep most lengths in 16 bits; 22 inches is the largest length Word accepts.
constexpr int largestTwips = 31680;
constexpr int largestFontHalfPoints = 3276;
// Word's limits for a table row and for a border.
constexpr int largestColumnCount = 63;
constexpr int largestBorderTwips = 255;
// The body is buffered up to this size before it goes to its storage.
constexpr qsizetype bodyBufferBytes = 1024 * 1024;
constexpr int rtfWriteErrorCode = 1;
// Images larger than this are linked, never embedded.
constexpr qint64 largestEmbeddedImageBytes = 32 * 1024 * 1024;
constexpr qsizetype pictureBytesPerLine = 64;

constexpr char16_t rtfAttachmentCharacter = 0xFFFC;
constexpr char16_t lineSeparator = 0x2028;

int twips(double points)
{
    if (!std::isfinite(points))
        return 0;
    return int(std::lround(std::clamp(points * 20.0, double(-largestTwips), double(largestTwips))));
}

QByteArray number(int value)
{
    return QByteArray::number(value);
}

bool endsRtfParagraph(QChar character)
{
    return character == u'\n' || character == u'\r' || character == QChar(0x2029) || character == QChar(0x0085);
}

// Text as RTF: the three special characters escaped, tabs and line separators as control words, other
// control characters dropped, everything beyond ASCII as \uN? (N a signed 16-bit number, so a character
// outside the BMP becomes its two surrogates).
QByteArray escapedText(QStringView text)
{
    QByteArray rtf;
    rtf.reserve(text.size());
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            rtf += '\\';
            rtf += char(unit);
        } else if (unit == u'\t') {
            rtf += "\\tab ";
        } else if (unit == lineSeparator) {
            rtf += "\\line ";
        } else if (unit < 0x20 || unit == 0x7F) {
            continue;
        } else if (unit < 0x80) {
            rtf += char(unit);
        } else {
            rtf += "\\u" + number(int(qint16(unit))) + '?';
        }
    }
    return rtf;
}

QByteArray colorEntry(const Color &color)
{
    // RTF colours have no alpha: blend over the white page.
    const auto component = [&color](double value) {
        return number(int(std::lround((value * color.alpha() + (1.0 - color.alpha())) * 255.0)));
    };
    return "\\red" + component(color.red()) + "\\green" + component(color.green()) + "\\blue" + component(color.blue())
           + ';';
}

// Underline styles carry the desktop's values: the line style in the low byte (1 single, 2 thick, 9
// double) and a by-word flag.
QByteArray underlineWords(qint64 style)
{
    constexpr qint64 byWordFlag = 0x8000;
    switch (style & 0xFF) {
    case 0:
        return {};
    case 2:
        return "\\ulth";
    case 9:
        return "\\uldb";
    default:
        return (style & byWordFlag) ? "\\ulw" : "\\ul";
    }
}

QByteArray strikethroughWords(qint64 style)
{
    if ((style & 0xFF) == 0)
        return {};
    return (style & 0xFF) == 9 ? "\\striked1" : "\\strike";
}

QByteArray tabAlignmentWord(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::right:
        return "\\tqr";
    case TextAlignment::center:
        return "\\tqc";
    default:
        return {};
    }
}

QByteArray alignmentWord(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::right:
        return "\\qr";
    case TextAlignment::center:
        return "\\qc";
    case TextAlignment::justified:
        return "\\qj";
    default:
        return {};
    }
}

// A tail indent above 0 is a line length from the leading margin; RTF measures from the trailing margin.
int rightIndentTwips(double tailIndent)
{
    if (tailIndent > 0.0)
        return std::max(0, textWidthTwips - twips(tailIndent));
    return -twips(tailIndent);
}

QByteArray lineHeightWords(const ParagraphStyle &style)
{
    const double minimum = style.minimumLineHeight;
    if (minimum > 0.0 && style.maximumLineHeight == minimum)
        return "\\sl-" + number(twips(minimum)) + "\\slmult0";
    if (minimum > 0.0)
        return "\\sl" + number(twips(minimum)) + "\\slmult0";
    const double multiple = style.lineHeightMultiple;
    if (std::isfinite(multiple) && multiple > 0.0 && multiple != 1.0)
        return "\\sl" + number(int(std::lround(240.0 * std::min(multiple, 100.0)))) + "\\slmult1";
    return {};
}

QByteArray paragraphWords(const std::optional<ParagraphStyle> &style, bool inTable)
{
    QByteArray words = "\\pard";
    if (inTable)
        words += "\\intbl";
    if (!style)
        return words;
    words += alignmentWord(style->alignment);
    const int leftIndent = twips(style->headIndent);
    if (const int firstLine = twips(style->firstLineHeadIndent) - leftIndent)
        words += "\\fi" + number(firstLine);
    if (leftIndent)
        words += "\\li" + number(leftIndent);
    if (const int rightIndent = rightIndentTwips(style->tailIndent))
        words += "\\ri" + number(rightIndent);
    if (const int before = twips(style->paragraphSpacingBefore))
        words += "\\sb" + number(before);
    if (const int after = twips(style->paragraphSpacing))
        words += "\\sa" + number(after);
    words += lineHeightWords(*style);
    for (const TabStop &stop : style->tabStops) {
        if (stop.location >= 0.0)
            words += tabAlignmentWord(stop.alignment) + "\\tx" + number(twips(stop.location));
    }
    return words;
}

QByteArray fieldInstructionText(const QString &url)
{
    QString quoted = url;
    quoted.replace(u'"', QStringLiteral("%22"));
    return escapedText(quoted);
}

QString relativeFileLink(const QString &fileName)
{
    QUrl url;
    url.setPath(fileName, QUrl::DecodedMode);
    return url.toString(QUrl::FullyEncoded);
}

// Image bytes for embedding: the attachment's own contents, else its file when it is small enough.
QByteArray pictureCandidate(const TextAttachment &attachment)
{
    if (!attachment.contents().isEmpty())
        return attachment.contents().size() <= largestEmbeddedImageBytes ? attachment.contents() : QByteArray();
    if (attachment.filePath().isEmpty())
        return {};
    QFile file(attachment.filePath());
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestEmbeddedImageBytes)
        return {};
    return file.readAll();
}

// Appends the bytes in hex, pictureBytesPerLine to a line, to `hex`. Written in place: a photo is
// megabytes, and every copy of it costs.
void appendHexLines(QByteArray &hex, const QByteArray &bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    const qsizetype lines = (bytes.size() + pictureBytesPerLine - 1) / pictureBytesPerLine;
    const qsizetype start = hex.size();
    hex.resize(start + bytes.size() * 2 + lines);
    char *out = hex.data() + start;
    for (qsizetype index = 0; index < bytes.size(); ++index) {
        const auto byte = static_cast<unsigned char>(bytes[index]);
        *out++ = digits[byte >> 4];
        *out++ = digits[byte & 0x0f];
        if ((index + 1) % pictureBytesPerLine == 0 || index + 1 == bytes.size())
            *out++ = '\n';
    }
}

// A \pict group for image data that decodes, or nothing. PNG and JPEG go in as they are, other formats
// as PNG. The picture takes the attachment's bounds, else one point per pixel.
QByteArray pictureGroup(const QByteArray &data, const QRectF &bounds)
{
    if (data.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();

    QByteArray blipWord;
    QByteArray blip;
    QSize pixels;
    if (format == "png" || format == "jpeg") {
        // These go in as they are: their header gives the size. Decoding a photo whole only to check it
        // took most of an export's time.
        pixels = reader.size();
        blipWord = format == "png" ? "\\pngblip" : "\\jpegblip";
        blip = data;
    } else {
        const QImage image = reader.read();
        pixels = image.size();
        blipWord = "\\pngblip";
        QBuffer pngBuffer(&blip);
        pngBuffer.open(QIODevice::WriteOnly);
        if (image.isNull() || !QImageWriter(&pngBuffer, "png").write(image))
            return {};
    }
    if (pixels.isEmpty())
        return {};
    const bool hasBounds = bounds.width() > 0.0 && bounds.height() > 0.0;
    const int goalWidth = std::max(1, twips(hasBounds ? bounds.width() : pixels.width()));
    const int goalHeight = std::max(1, twips(hasBounds ? bounds.height() : pixels.height()));
    QByteArray group = "{\\pict" + blipWord + "\\picw" + number(pixels.width()) + "\\pich" + number(pixels.height())
                       + "\\picwgoal" + number(goalWidth) + "\\pichgoal" + number(goalHeight) + '\n';
    group.reserve(group.size() + blip.size() * 2 + blip.size() / pictureBytesPerLine + 2);
    appendHexLines(group, blip);
    group += '}';
    return group;
}

QString defaultSystemFontFamily()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::font().family();
    return QStringLiteral("Helvetica");
}

// One stretch of a paragraph written with one set of character properties: text, a picture or a
// paragraph end; with the URL of the link it belongs to (empty: none).
struct Piece
{
    QByteArray properties;
    QByteArray content;
    QString link;
};

struct TableCell
{
    TextTableBlock block;
    std::vector<TextRange> paragraphs;
};

} // namespace

// Tables, body and storage of one document, which every piece adds to: the header lists the fonts and
// colours the body used; the body is buffered and moved to its storage a megabyte at a time.
class RtfDocumentParts
{
public:
    RtfDocumentParts(QIODevice &storage, const QString &systemFontFamily) : storage_(storage), fonts_{systemFontFamily} {}

    const QString &systemFontFamily() const { return fonts_.front(); }
    QByteArray &body() { return body_; }

    int fontIndex(const QString &family)
    {
        qsizetype index = fonts_.indexOf(family);
        if (index < 0) {
            fonts_.append(family);
            index = fonts_.size() - 1;
        }
        return int(index);
    }

    // Index in the colour table; 0 is the reader's automatic colour, so entries count from 1.
    int colorIndex(const Color &color)
    {
        const QByteArray entry = colorEntry(color);
        qsizetype index = colors_.indexOf(entry);
        if (index < 0) {
            colors_.append(entry);
            index = colors_.size() - 1;
        }
        return int(index) + 1;
    }

    // Moves the buffered body to the storage once it has grown to a megabyte, or all of it when `all`.
    Status flush(bool all = false)
    {
        if (body_.isEmpty() || (!all && body_.size() < bodyBufferBytes))
            return {};
        if (!writeAllBytes(storage_, body_))
            return deviceError(storage_);
        body_.resize(0);
        return {};
    }

    // The header, the stored body and the closing brace.
    Status writeDocument(QIODevice &output)
    {
        if (const Status flushed = flush(true); !flushed)
            return flushed;
        if (!writeAllBytes(output, header()))
            return deviceError(output);
        if (!flushAllBytes(storage_) || !storage_.seek(0))
            return deviceError(storage_);
        while (!storage_.atEnd()) {
            const QByteArray chunk = storage_.read(bodyBufferBytes);
            if (chunk.isEmpty())
                return deviceError(storage_);
            if (!writeAllBytes(output, chunk))
                return deviceError(output);
        }
        if (!writeAllBytes(output, "}"))
            return deviceError(output);
        return {};
    }

private:
    static Error deviceError(const QIODevice &device)
    {
        return customErrorWithDomain(quirewrightErrorDomain, rtfWriteErrorCode,
                                     QStringLiteral("The rich text could not be written: %1.").arg(device.errorString()));
    }

    QByteArray header() const
    {
        QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (qsizetype index = 0; index < fonts_.size(); ++index) {
            QString name = fonts_[index];
            name.remove(u';');
            rtf += "{\\f" + number(int(index)) + "\\fnil\\fcharset0 " + escapedText(name) + ";}";
        }
        rtf += "}\n{\\colortbl;";
        for (const QByteArray &entry : colors_)
            rtf += entry;
        rtf += "}\n{\\*\\generator Quirewright;}\n\\paperw" + number(pageWidthTwips) + "\\paperh"
               + number(pageHeightTwips) + "\\margl" + number(marginTwips) + "\\margr" + number(marginTwips) + "\\margt"
               + number(marginTwips) + "\\margb" + number(marginTwips) + "\\deftab" + number(defaultTabTwips) + '\n';
        return rtf;
    }

    QIODevice &storage_;
    QStringList fonts_;
    QList<QByteArray> colors_;
    QByteArray body_;
};

namespace {

// Writes the paragraphs of one piece of text into the document's body.
class PieceWriter
{
public:
    PieceWriter(const AttributedString &text, const QHash<int, QString> &attachmentFileNames, RtfDocumentParts &document)
        : text_(text), attachmentFileNames_(attachmentFileNames), document_(document), runs_(text.runs()),
          body_(document.body())
    {
    }

    // Writes the paragraphs before `end`, which is the start of a paragraph or the end of the text.
    Status write(int end)
    {
        int position = 0;
        while (position < end) {
            const TextRange paragraph = text_.paragraphRange(position);
            const std::optional<TextTable> table = tableOf(paragraph);
            if (!table) {
                writeParagraph(paragraph, false, "\\par");
                position = paragraph.end();
            } else {
                std::vector<TextRange> paragraphs{paragraph};
                position = paragraph.end();
                while (position < end) {
                    const TextRange next = text_.paragraphRange(position);
                    if (tableOf(next) != table)
                        break;
                    paragraphs.push_back(next);
                    position = next.end();
                }
                writeTable(*table, paragraphs);
            }
            if (const Status flushed = document_.flush(); !flushed)
                return flushed;
        }
        return {};
    }

    // Where the end of the text starts that a following piece may still continue: its last paragraph,
    // which may be unfinished or end in a carriage return that a line feed completes, together with the
    // paragraphs before it of a table it belongs to.
    int continuableTailStart() const
    {
        if (text_.isEmpty())
            return 0;
        const TextRange last = text_.paragraphRange(text_.length() - 1);
        const std::optional<TextTable> table = tableOf(last);
        int start = last.location;
        while (table && start > 0) {
            const TextRange previous = text_.paragraphRange(start - 1);
            if (tableOf(previous) != table)
                break;
            start = previous.location;
        }
        return start;
    }

private:
    std::optional<ParagraphStyle> styleOf(TextRange paragraph) const
    {
        return attributesAt(paragraph.location).paragraphStyle();
    }

    // The outermost table a paragraph belongs to.
    std::optional<TextTable> tableOf(TextRange paragraph) const
    {
        const std::optional<ParagraphStyle> style = styleOf(paragraph);
        if (!style || style->textBlocks.isEmpty())
            return std::nullopt;
        return style->textBlocks.front().table;
    }

    using Runs = std::vector<std::pair<TextRange, TextAttributes>>;

    // The run holding position, or the end.
    Runs::const_iterator runAt(int position) const
    {
        return std::upper_bound(runs_.begin(), runs_.end(), position,
                                [](int index, const auto &entry) { return index < entry.first.end(); });
    }

    const TextAttributes &attributesAt(int position) const
    {
        static const TextAttributes none;
        const auto run = runAt(position);
        return run == runs_.end() ? none : run->second;
    }

    int separatorLength(TextRange paragraph) const
    {
        const QString &string = text_.string();
        if (paragraph.isEmpty() || !endsRtfParagraph(string[paragraph.end() - 1]))
            return 0;
        const bool crLf =
            paragraph.length >= 2 && string[paragraph.end() - 1] == u'\n' && string[paragraph.end() - 2] == u'\r';
        return crLf ? 2 : 1;
    }

    // Writes one paragraph; its separator, or the end of a table cell, becomes endWord.
    void writeParagraph(TextRange paragraph, bool inTable, const QByteArray &endWord)
    {
        const TextRange content{paragraph.location, paragraph.length - separatorLength(paragraph)};
        std::vector<Piece> pieces = contentPieces(content);
        // A paragraph ends with its separator's character properties, so an empty line keeps its height.
        const bool hasSeparator = content.end() < paragraph.end();
        const bool ends = hasSeparator || inTable;
        if (ends) {
            const int endPosition = hasSeparator ? content.end() : std::max(content.location, content.end() - 1);
            pieces.push_back({characterWords(attributesAt(endPosition)), endWord, {}});
        }
        body_ += paragraphWords(styleOf(paragraph), inTable);
        writePieces(pieces);
        if (ends)
            body_ += '\n';
    }

    std::vector<Piece> contentPieces(TextRange content)
    {
        std::vector<Piece> pieces;
        const QString &string = text_.string();
        for (auto run = runAt(content.location); run != runs_.end() && run->first.location < content.end(); ++run) {
            const auto &[runRange, attributes] = *run;
            const TextRange piece = runRange.intersected(content);
            if (piece.isEmpty())
                continue;
            const QByteArray properties = characterWords(attributes);
            const QString link = RtfWriter::encodedLink(attributes.link().value_or(QString()));
            int start = piece.location;
            for (int index = piece.location; index <= piece.end(); ++index) {
                if (index < piece.end() && string[index] != QChar(rtfAttachmentCharacter))
                    continue;
                if (index > start)
                    pieces.push_back({properties, escapedText(QStringView(string).mid(start, index - start)), link});
                if (index < piece.end())
                    appendAttachment(pieces, properties, link, index, attributes);
                start = index + 1;
            }
        }
        return pieces;
    }

    void appendAttachment(std::vector<Piece> &pieces, const QByteArray &properties, const QString &link, int position,
                          const TextAttributes &attributes) const
    {
        const std::optional<TextAttachment> attachment = attributes.attachment();
        if (!attachment || attachment->isPlaceholder())
            return;
        const QByteArray picture = pictureGroup(pictureCandidate(*attachment), attachment->bounds());
        if (!picture.isEmpty()) {
            pieces.push_back({properties, picture, link});
            return;
        }
        // Not a picture: the file's name, linked to the file in the package or on disk.
        const QString packageName = attachmentFileNames_.value(position);
        QString name = packageName;
        if (name.isEmpty())
            name = attachment->preferredFileName();
        if (name.isEmpty())
            name = QFileInfo(attachment->filePath()).fileName();
        QString target;
        if (!packageName.isEmpty())
            target = relativeFileLink(packageName);
        else if (!attachment->filePath().isEmpty())
            target = QUrl::fromLocalFile(attachment->filePath()).toString(QUrl::FullyEncoded);
        if (!name.isEmpty())
            pieces.push_back({properties, escapedText(name), target});
    }

    // Writes pieces, each run of equal properties in one group, each run of one link in one field.
    void writePieces(const std::vector<Piece> &pieces)
    {
        size_t index = 0;
        while (index < pieces.size()) {
            const QString &link = pieces[index].link;
            size_t end = index + 1;
            while (end < pieces.size() && pieces[end].link == link)
                ++end;
            if (!link.isEmpty())
                body_ += "{\\field{\\*\\fldinst{HYPERLINK \"" + fieldInstructionText(link) + "\"}}{\\fldrslt";
            writeGroups(pieces, index, end);
            if (!link.isEmpty())
                body_ += "}}";
            index = end;
        }
    }

    void writeGroups(const std::vector<Piece> &pieces, size_t begin, size_t end)
    {
        size_t index = begin;
        while (index < end) {
            const QByteArray &properties = pieces[index].properties;
            size_t next = index;
            while (next < end && pieces[next].properties == properties)
                ++next;
            // The group's text is appended piece by piece, never joined first: a picture's piece is megabytes.
            const auto nonEmpty = std::find_if(pieces.begin() + qsizetype(index), pieces.begin() + qsizetype(next),
                                               [](const Piece &piece) { return !piece.content.isEmpty(); });
            const bool needsDelimiter = nonEmpty == pieces.begin() + qsizetype(next)
                                        || (!nonEmpty->content.startsWith('\\') && !nonEmpty->content.startsWith('{'));
            body_ += '{';
            body_ += properties;
            if (needsDelimiter)
                body_ += ' ';
            for (size_t each = index; each < next; ++each)
                body_ += pieces[each].content;
            body_ += '}';
            index = next;
        }
    }

    QByteArray characterWords(const TextAttributes &attributes)
    {
        const std::optional<Font> font = attributes.font();
        const Font effective = font.value_or(Font::systemFont(12.0));
        const QString family = effective.isSystemFont() ? document_.systemFontFamily() : effective.family();
        const int halfPoints =
            int(std::lround(std::clamp(effective.pointSize() * 2.0, 1.0, double(largestFontHalfPoints))));
        QByteArray words = "\\f" + number(document_.fontIndex(family)) + "\\fs" + number(halfPoints);
        if (effective.weight() >= FontWeight::semibold)
            words += "\\b";
        if (effective.isItalic())
            words += "\\i";
        words += underlineWords(attributes.integerValue(TextAttributeKey::underline).value_or(0));
        words += strikethroughWords(attributes.integerValue(TextAttributeKey::strikethrough).value_or(0));
        if (const std::optional<Color> color = attributes.foregroundColor())
            words += "\\cf" + number(document_.colorIndex(*color));
        // A transparent background is none; RTF has no alpha to write it with.
        if (const std::optional<Color> color = attributes.backgroundColor(); color && color->alpha() > 0)
            words += "\\highlight" + number(document_.colorIndex(*color));
        return words;
    }

    // --- Tables ---

    void writeTable(const TextTable &table, const std::vector<TextRange> &paragraphs)
    {
        std::map<int, std::map<int, TableCell>> rows;
        for (const TextRange &paragraph : paragraphs) {
            const TextTableBlock block = styleOf(paragraph)->textBlocks.front();
            const int row = std::max(0, block.row);
            const int column = std::clamp(block.column, 0, largestColumnCount - 1);
            auto [cell, added] = rows[row].try_emplace(column, TableCell{block, {}});
            cell->second.paragraphs.push_back(paragraph);
        }
        int columnCount = std::clamp(table.columnCount, 1, largestColumnCount);
        for (const auto &[row, cells] : rows) {
            for (const auto &[column, cell] : cells)
                columnCount =
                    std::max(columnCount, std::min(largestColumnCount, column + spanOf(cell.block.columnSpan)));
        }
        const std::vector<int> edges = columnEdges(table, columnCount);
        TextTableBlock emptyCellBlock = rows.begin()->second.begin()->second.block;
        emptyCellBlock.backgroundColor.reset();

        std::map<int, VerticalMerge> merges;
        for (const auto &[row, cells] : rows)
            writeRow(row, cells, edges, emptyCellBlock, merges);
    }

    // The right edge of each column from the table's left edge, in twips: the widths the table states for
    // its columns, narrowed alike to the text's width when together they are wider; else the content width
    // (or the text's width) shared evenly.
    static std::vector<int> columnEdges(const TextTable &table, int columnCount)
    {
        std::vector<int> edges(static_cast<size_t>(columnCount), 0);
        if (table.columnWidths.size() >= columnCount) {
            std::vector<double> stated(static_cast<size_t>(columnCount), 0.0);
            for (int column = 0; column < columnCount; ++column)
                stated[size_t(column)] = std::max(1, twips(table.columnWidths.at(column)));
            const double total = std::accumulate(stated.begin(), stated.end(), 0.0);
            const double narrowing = std::min(1.0, textWidthTwips / total);
            double right = 0.0;
            int previous = 0;
            for (int column = 0; column < columnCount; ++column) {
                right += stated[size_t(column)] * narrowing;
                previous = edges[size_t(column)] = std::max(previous + 1, int(std::lround(right)));
            }
            return edges;
        }
        const int tableWidth =
            table.contentWidth > 0.0 ? std::max(twips(table.contentWidth), columnCount) : textWidthTwips;
        const int columnWidth = std::max(1, tableWidth / columnCount);
        for (int column = 0; column < columnCount; ++column)
            edges[size_t(column)] = columnWidth * (column + 1);
        return edges;
    }

    struct VerticalMerge
    {
        qint64 lastRow = 0;
        int span = 1;
        TextTableBlock block;
    };

    enum class Merge { none, first, continued };

    struct RowCell
    {
        TextTableBlock block;
        int span = 1;
        Merge merge = Merge::none;
        std::vector<TextRange> paragraphs;
    };

    static int spanOf(int span) { return std::clamp(span, 1, largestColumnCount); }

    void writeRow(int row, const std::map<int, TableCell> &cells, const std::vector<int> &columnEdges,
                  const TextTableBlock &emptyCellBlock, std::map<int, VerticalMerge> &merges)
    {
        const int columnCount = int(columnEdges.size());
        std::vector<RowCell> rowCells;
        int column = 0;
        while (column < columnCount) {
            RowCell rowCell{emptyCellBlock, 1, Merge::none, {}};
            const auto merge = merges.find(column);
            const auto cell = cells.find(column);
            if (merge != merges.end() && merge->second.lastRow >= row) {
                rowCell = {merge->second.block, merge->second.span, Merge::continued, {}};
            } else if (cell != cells.end()) {
                const TextTableBlock &block = cell->second.block;
                rowCell = {block, std::min(spanOf(block.columnSpan), columnCount - column), Merge::none, {}};
                if (block.rowSpan > 1) {
                    rowCell.merge = Merge::first;
                    merges[column] = {qint64(row) + block.rowSpan - 1, rowCell.span, block};
                }
            }
            // Cells that start under this one's span give it their paragraphs, so no text is lost.
            for (auto covered = cells.lower_bound(column);
                 covered != cells.end() && covered->first < column + rowCell.span; ++covered) {
                rowCell.paragraphs.insert(rowCell.paragraphs.end(), covered->second.paragraphs.begin(),
                                          covered->second.paragraphs.end());
            }
            column += rowCell.span;
            rowCells.push_back(std::move(rowCell));
        }

        body_ += "\\trowd\\trgaph" + number(twips(emptyCellBlock.padding));
        int columnsBefore = 0;
        for (const RowCell &rowCell : rowCells) {
            columnsBefore += rowCell.span;
            body_ += cellWords(rowCell) + "\\cellx" + number(columnEdges[size_t(columnsBefore - 1)]);
        }
        body_ += '\n';
        for (const RowCell &rowCell : rowCells) {
            if (rowCell.paragraphs.empty())
                body_ += "\\pard\\intbl\\cell\n";
            for (size_t index = 0; index < rowCell.paragraphs.size(); ++index) {
                const bool last = index + 1 == rowCell.paragraphs.size();
                writeParagraph(rowCell.paragraphs[index], true, last ? "\\cell" : "\\par");
            }
        }
        body_ += "\\row\n";
    }

    QByteArray cellWords(const RowCell &cell)
    {
        QByteArray words;
        if (cell.merge == Merge::first)
            words += "\\clvmgf";
        else if (cell.merge == Merge::continued)
            words += "\\clvmrg";
        const TextTableBlock &block = cell.block;
        if (block.borderWidth > 0.0) {
            const QByteArray border =
                "\\brdrs\\brdrw" + number(std::clamp(twips(block.borderWidth), 1, largestBorderTwips));
            words += "\\clbrdrt" + border + "\\clbrdrl" + border + "\\clbrdrb" + border + "\\clbrdrr" + border;
        }
        if (block.backgroundColor)
            words += "\\clcbpat" + number(document_.colorIndex(*block.backgroundColor));
        if (const int padding = std::max(0, twips(block.padding))) {
            const QByteArray value = number(padding);
            words += "\\clpadl" + value + "\\clpadfl3\\clpadt" + value + "\\clpadft3\\clpadb" + value
                     + "\\clpadfb3\\clpadr" + value + "\\clpadfr3";
        }
        return words;
    }

    const AttributedString &text_;
    const QHash<int, QString> &attachmentFileNames_;
    RtfDocumentParts &document_;
    const Runs runs_;
    QByteArray &body_;
};

} // namespace

RtfStreamWriter::RtfStreamWriter(QIODevice &bodyStorage, const RtfWriter::Options &options)
    : document_(std::make_unique<RtfDocumentParts>(
        bodyStorage, options.systemFontFamily.isEmpty() ? defaultSystemFontFamily() : options.systemFontFamily))
{
}

RtfStreamWriter::~RtfStreamWriter() = default;

Status RtfStreamWriter::append(const AttributedString &piece, const QHash<int, QString> &attachmentFileNames)
{
    AttributedString text = std::exchange(pending_, {});
    QHash<int, QString> fileNames = std::exchange(pendingFileNames_, {});
    const int offset = text.length();
    text.append(piece);
    for (auto name = attachmentFileNames.cbegin(); name != attachmentFileNames.cend(); ++name)
        fileNames.insert(offset + name.key(), name.value());

    PieceWriter writer(text, fileNames, *document_);
    const int tailStart = writer.continuableTailStart();
    const Status written = writer.write(tailStart);
    pending_ = text.substring({tailStart, text.length() - tailStart});
    for (auto name = fileNames.cbegin(); name != fileNames.cend(); ++name) {
        if (name.key() >= tailStart)
            pendingFileNames_.insert(name.key() - tailStart, name.value());
    }
    return written;
}

Status RtfStreamWriter::finish(QIODevice &output)
{
    const AttributedString text = std::exchange(pending_, {});
    const QHash<int, QString> fileNames = std::exchange(pendingFileNames_, {});
    if (const Status written = PieceWriter(text, fileNames, *document_).write(text.length()); !written)
        return written;
    return document_->writeDocument(output);
}

} // namespace qw
