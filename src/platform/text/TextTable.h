#pragma once

#include "platform/text/Color.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace qw {

// How a text table sizes its columns.
enum class TextTableLayout {
    automatic = 0,
    fixed = 1,
};

// A table that paragraphs of rich text belong to through their text-table blocks. Blocks of the same table
// carry equal TextTable values; `id` tells tables apart.
struct TextTable
{
    QUuid id;
    int columnCount = 0;
    TextTableLayout layout = TextTableLayout::automatic;
    // Width of the table's content in points; 0 lets the layout choose.
    double contentWidth = 0.0;
    // The width of each column in points, as the table shows them; empty: the columns share contentWidth
    // evenly.
    QList<double> columnWidths;

    friend bool operator==(const TextTable &, const TextTable &) = default;
};

// One cell of a text table: the paragraph that carries it in its style is the cell's content.
struct TextTableBlock
{
    TextTable table;
    int row = 0;
    int rowSpan = 1;
    int column = 0;
    int columnSpan = 1;
    double borderWidth = 0.0; // points, on all four edges
    double padding = 0.0;     // points, on all four edges
    std::optional<Color> backgroundColor;

    friend bool operator==(const TextTableBlock &, const TextTableBlock &) = default;
};

} // namespace qw
