#pragma once

#include "platform/text/Font.h"
#include "print/PrintedRows.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace qw {

// Lays out the printed rows of an outline (the table of contents, a section or a chapter page) by the
// geometry of its line widgets (OutlineLine and the paragraph title lines), one row below the other:
//  - a title row: the disclosure arrow's box, an optional number text ("Section 2 - "), the title and, with
//    a page number, a dotted leader and the number right-aligned in the 30-point number column, all on the
//    title's baseline, as tall as the tallest of them;
//  - a title-only row: the title's field, `titleX` in from the row's left, as tall as the field.
// The caller walks the levels with the open rules of its view and gives each row's left edge (the
// indents of the levels above) and the room between rows.
class OutlinePrintRows
{
public:
    // The fonts of a numbered title row of a level: its title font at the print scale, one weight step
    // lighter for the number text and title, upright for the page number.
    struct LevelFonts
    {
        QFont title;
        QFont number;
    };
    static LevelFonts levelFonts(const Font &levelTitleFont, double scaleFactor);

    // Rows start `top` points down in the view that shows them; `scaleFactor` sizes the arrows.
    explicit OutlinePrintRows(double scaleFactor, int top = 0);

    // Where the parts of a title row that react to the pointer stand, in the row's coordinates: the
    // arrow's box, the title field (as wide as the window's field) and, with a page number, the width of
    // the number's column at the row's right edge.
    struct TitleRowParts
    {
        QRect arrowBox;
        QRect titleField;
        int numberColumnWidth = 0;
    };

    // The height of a title row in `fonts`, with or without a number text and a page number: it does not
    // depend on the texts themselves.
    static int titleRowHeight(const LevelFonts &fonts, bool hasNumberText, bool hasPageNumber);
    // The height of a title-only row in `font`.
    static int titleOnlyRowHeight(const QFont &font);

    TitleRowParts addTitleRow(int left, const QString &numberText, const QString &title, const LevelFonts &fonts,
                              std::optional<qint64> pageNumber, bool open);
    void addTitleOnlyRow(int left, int titleX, const QString &title, const QFont &font);
    void addGap(int gap) { bottom_ += gap; }

    // Where the next row would start.
    int bottom() const { return bottom_; }
    double arrowSide() const { return arrowSide_; }
    std::vector<PrintedRow> takeRows() { return std::move(rows_); }

private:
    std::vector<PrintedRow> rows_;
    double arrowSide_;
    int bottom_;
};

} // namespace qw
