#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>

#include <memory>
#include <optional>

class QPainter;
class QPalette;

namespace qw {

struct NewTextDefaults;
class Paragraph;
class ParagraphProtocol;
class ParagraphTextDocument;
struct ParagraphViewSetup;

// The printed text of an open paragraph without items, painted from read-only documents laid out once:
// the text alone at the width the window gives it, or the text, the separator and the side note side by
// side, in the columns and heights of the window's text row (ParagraphTextRow) at the printed share of
// the note. No editor, controller or view state is built; nothing is written back. It is no widget of its
// own: the paragraph's view keeps its room in its column and paints it there.
class PrintedParagraphText
{
public:
    PrintedParagraphText(Paragraph &paragraph, const ParagraphViewSetup &setup);
    ~PrintedParagraphText();
    PrintedParagraphText(const PrintedParagraphText &) = delete;
    PrintedParagraphText &operator=(const PrintedParagraphText &) = delete;

    // The room the text takes, as the window's text row takes it.
    QSize size() const { return size_; }
    // Paints the part `area` (in the text's own coordinates, its top left at 0, 0) in the colours of
    // `palette`, with the text's top left at `origin` in the painter's coordinates.
    void paint(QPainter &painter, const QPoint &origin, const QRect &area, const QPalette &palette) const;

    // The laid-out lines that hold `y` (the text's own coordinates) in the text and the note, united; null where none.
    QRectF lineRectAt(double y) const;
    // The printed documents, for tests: the paragraph's text and, with a side note, the note's.
    const ParagraphTextDocument &textDocument() const { return *text_.document; }
    const ParagraphTextDocument *noteDocument() const { return note_ ? note_->document.get() : nullptr; }
    QRect textColumn() const { return text_.frame; }
    std::optional<QRect> noteColumn() const { return note_ ? std::optional<QRect>(note_->frame) : std::nullopt; }

private:
    struct Column
    {
        std::unique_ptr<ParagraphTextDocument> document;
        QRect frame;
    };

    // The holder's stored text at the printed scale, as the window's text controller loads it.
    static std::unique_ptr<ParagraphTextDocument> loadedDocument(const ParagraphProtocol &holder,
                                                                 const NewTextDefaults &defaults, double scaleFactor);
    void paintColumn(QPainter &painter, const Column &column, const QPoint &origin, const QRect &area,
                     const QPalette &palette) const;
    static QRectF lineInColumn(const Column &column, double y);

    Column text_;
    std::optional<Column> note_;
    QSize size_;
};

} // namespace qw
