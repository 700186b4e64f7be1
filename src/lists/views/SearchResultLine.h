#pragma once

#include "lists/views/ListLineEnv.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <memory>

class QPainter;

namespace qw {

class SearchResult;

// The line of one search hit, laid out for a given width: the context in a column 400 points wide
// (wrapping inside it) with every match of the search string in bold, a dotted leader, and the hit's
// place ("2.3 - 12") as a link at the bottom right, in a frame 60 points wide or as wide as the place
// needs in a large font. 8 points of room follow.
class SearchResultLine
{
public:
    static constexpr double contextWidth = 400.0;
    // The least width of the link's frame.
    static constexpr double linkWidth = 60.0;
    static constexpr double elementGap = 3.0;
    static constexpr double spacerBelow = 8.0;
    // The leader stops this far before the end of its room.
    static constexpr double leaderInset = 30.0;

    SearchResultLine(const SearchResult &result, const ListLineEnv &env);

    // The line's font: the paragraph text font at the scale factor.
    static QFont lineFont(const ListLineEnv &env);

    const QString &contextText() const { return context_; }
    const QString &placeText() const { return place_; }
    // The bold ranges of the context: the matches of the search string.
    const QList<QTextLayout::FormatRange> &boldRanges() const { return bold_; }

    double height() const { return height_; }
    // In line coordinates (the line's top left at 0,0) for a line `width` wide.
    QRectF linkRect(double width) const;
    QRectF leaderRect(double width) const;

    void paint(QPainter &painter, const QPointF &topLeft, double width, const QColor &text, const QColor &link) const;

private:
    QFont font_;
    QString context_;
    QString place_;
    double linkWidth_ = linkWidth;
    QList<QTextLayout::FormatRange> bold_;
    std::shared_ptr<QTextLayout> layout_;
    double rowHeight_ = 0;
    double height_ = 0;
};

} // namespace qw
