#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QPalette;
class QWidget;

namespace qw {

class ModelObject;
struct NewTextDefaults;
class Paragraph;
class ParagraphProtocol;
class ParagraphTextDocument;
struct ParagraphViewSetup;
class PrintedTextItems;

// The printed text of an open paragraph, painted from read-only documents laid out once: the text alone
// at the width the window gives it, or the text, the separator and the side note side by side, in the
// columns and heights of the window's text row (ParagraphTextRow) at the printed share of the note. A
// text or note that holds items has their views placed over it as the window's editor places them
// (PrintedTextItems), and takes in their frames as the editor's text does. No editor, controller or view
// state is built; nothing is written back. It is no widget of its own: the printed paragraph keeps its room
// and the page's paragraphs view paints it there; the item views are that view's children.
class PrintedParagraphText
{
public:
    // Where the item views go: their parent, the text's top left in it, and what runs when a view
    // proposed a new frame after the items were placed (placeItems() then places them again).
    struct ItemViews
    {
        QWidget *parent = nullptr;
        QPoint origin;
        std::function<void()> framesChanged;
    };

    PrintedParagraphText(Paragraph &paragraph, const ParagraphViewSetup &setup, ItemViews itemViews);
    ~PrintedParagraphText();
    PrintedParagraphText(const PrintedParagraphText &) = delete;
    PrintedParagraphText &operator=(const PrintedParagraphText &) = delete;

    // The room the text takes, as the window's text row takes it.
    QSize size() const { return size_; }
    // Paints the part `area` (in the text's own coordinates, its top left at 0, 0) in the colours of
    // `palette`, with the text's top left at `origin` in the painter's coordinates.
    void paint(QPainter &painter, const QPoint &origin, const QRect &area, const QPalette &palette) const;
    // Places the items again and measures the text anew; true when its size changed.
    bool placeItems();
    // Moves the item views with the text, whose top left now stands at `origin` in their parent.
    void setItemViewOrigin(const QPoint &origin);

    // The laid-out lines that hold `y` (the text's own coordinates) in the text and the note, united; null where none.
    QRectF lineRectAt(double y) const;
    // The views of the items in the text and the note.
    QList<QWidget *> itemViews() const;
    // The printed documents, for tests: the paragraph's text and, with a side note, the note's.
    const ParagraphTextDocument &textDocument() const { return *text_.document; }
    const ParagraphTextDocument *noteDocument() const { return note_ ? note_->document.get() : nullptr; }
    QRect textColumn() const { return text_.frame; }
    std::optional<QRect> noteColumn() const { return note_ ? std::optional<QRect>(note_->frame) : std::nullopt; }

private:
    struct Column
    {
        Column();
        ~Column();
        Column(const Column &) = delete;
        Column &operator=(const Column &) = delete;
        std::unique_ptr<ParagraphTextDocument> document;
        QRect frame;
        // The width the column is measured at, as the editor measures it.
        double measuredWidth = 0.0;
        std::unique_ptr<PrintedTextItems> items;
    };

    // The holder's stored text at the printed scale, as the window's text controller loads it.
    static void loadDocument(Column &column, const ParagraphProtocol &holder, const NewTextDefaults &defaults,
                             double scaleFactor);
    // The column at its laid-out width, with its items placed over it when it holds any.
    void layOutColumn(Column &column, ModelObject &holder, int laidOutWidth, const NewTextDefaults &defaults);
    void measure();
    // Stands the item views over their columns at the text's origin in their parent.
    void placeItemViews();
    QSizeF measuredSize(const Column &column) const;
    void paintColumn(QPainter &painter, const Column &column, const QPoint &origin, const QRect &area,
                     const QPalette &palette) const;
    static QRectF lineInColumn(const Column &column, double y, bool holdsItems);
    bool holdsItems() const;
    // The height of the column's lines at the width they are drawn at.
    int laidOutHeight(const Column &column) const;

    double available_;
    bool printAllExpanded_;
    ItemViews itemViews_;
    Column text_;
    std::optional<Column> note_;
    QSize size_;
};

} // namespace qw
