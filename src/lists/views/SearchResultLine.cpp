/*
 * Lays out a search hit completely on construction, then paints it at whatever width the caller
 * gives. The context wraps at the fixed contextWidth, so the heights are final once the
 * constructor ends, and a change of width moves just the link and the leader. paint() asks
 * linkRect() and leaderRect() for their places, and leaderRect() itself builds on linkRect().
 */
#include "lists/views/SearchResultLine.h"

#include "lists/SearchResult.h"
#include "window/DottedLeader.h"
#include "lists/views/SearchResultPlace.h"
#include "model/settings/DocumentDefaults.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

namespace qw {

QFont SearchResultLine::lineFont(const ListLineEnv &env)
{
    const Font font = env.defaults().paragraphTextFont();
    return font.withSize(font.pointSize() * env.scale()).toQFont();
}

SearchResultLine::SearchResultLine(const SearchResult &result, const ListLineEnv &env)
    : font_(lineFont(env)), place_(searchResultPlaceText(result, env.document))
{
    // The place is read whole: its frame widens to the left when the text font makes it wider.
    linkWidth_ = std::max(linkWidth, std::ceil(QFontMetricsF(font_).horizontalAdvance(place_)));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (const TaggedSubstring &piece : result.taggedContext()) {
        // The range starts where the text gathered so far ends, so it is recorded before the piece
        // is appended: after "the ", a match "cat" gets start 4 and length 3.
        if (piece.isSearchString)
            bold_.append({int(context_.size()), int(piece.substring.size()), bold});
        context_ += piece.substring;
    }
    layout_ = std::make_shared<QTextLayout>(context_, font_);
    // Bold text can be wider, so the formats must be in place before the lines are broken.
    layout_->setFormats(bold_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_->setTextOption(option);
    layout_->beginLayout();
    double y = 0;
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        line.setLineWidth(contextWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout_->endLayout();
    rowHeight_ = std::ceil(std::max(y, QFontMetricsF(font_).height()));
    height_ = rowHeight_ + spacerBelow;
}

QRectF SearchResultLine::linkRect(double width) const
{
    const double left = std::max(contextWidth + 2 * elementGap, width - linkWidth_);
    return QRectF(left, 0, linkWidth_, rowHeight_);
}

QRectF SearchResultLine::leaderRect(double width) const
{
    const double left = contextWidth + elementGap;
    const double right = linkRect(width).left() - elementGap;
    return QRectF(left, 0, std::max(0.0, right - left), rowHeight_);
}

void SearchResultLine::paint(QPainter &painter, const QPointF &topLeft, double width, const QColor &text, const QColor &link) const
{
    painter.save();
    painter.translate(topLeft);
    painter.setPen(text);
    layout_->draw(&painter, QPointF(0, 0));
    const QFontMetricsF metrics(font_);
    // The leader runs on the baseline of the row's last text line, stopping short of the link.
    const double baseline = rowHeight_ - metrics.descent();
    const QRectF leader = leaderRect(width);
    paintDottedLeader(painter, leader.left(), leader.right() - leaderInset, baseline, text);
    painter.setFont(font_);
    painter.setPen(link);
    // Bottom alignment puts the place on the same baseline as the leader.
    painter.drawText(linkRect(width), Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, place_);
    painter.restore();
}

} // namespace qw
