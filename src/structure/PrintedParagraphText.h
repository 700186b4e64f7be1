#pragma once

#include <QRectF>
#include <QWidget>

#include <memory>
#include <optional>

namespace qw {

struct NewTextDefaults;
class Paragraph;
class ParagraphProtocol;
class ParagraphTextDocument;
struct ParagraphViewSetup;

// The printed text of an open paragraph without items, painted from read-only documents laid out once:
// the text alone at the width the window gives it, or the text, the separator and the side note side by
// side, in the columns and heights of the window's text row (ParagraphTextRow) at the printed share of
// the note. No editor, controller or view state is built; nothing is written back.
class PrintedParagraphText : public QWidget
{
    Q_OBJECT

public:
    PrintedParagraphText(Paragraph &paragraph, const ParagraphViewSetup &setup, QWidget *parent = nullptr);
    ~PrintedParagraphText() override;

    // The laid-out lines that hold `y` (this widget's coordinates) in the text and the note, united; null where none.
    QRectF lineRectAt(double y) const;
    // The printed documents, for tests: the paragraph's text and, with a side note, the note's.
    const ParagraphTextDocument &textDocument() const { return *text_.document; }
    const ParagraphTextDocument *noteDocument() const { return note_ ? note_->document.get() : nullptr; }
    QRect textColumn() const { return text_.frame; }
    std::optional<QRect> noteColumn() const { return note_ ? std::optional<QRect>(note_->frame) : std::nullopt; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Column
    {
        std::unique_ptr<ParagraphTextDocument> document;
        QRect frame;
    };

    // The holder's stored text at the printed scale, as the window's text controller loads it.
    static std::unique_ptr<ParagraphTextDocument> loadedDocument(const ParagraphProtocol &holder,
                                                                 const NewTextDefaults &defaults, double scaleFactor);
    void paintColumn(QPainter &painter, const Column &column, const QRect &area) const;
    static QRectF lineInColumn(const Column &column, double y);

    Column text_;
    std::optional<Column> note_;
};

} // namespace qw
