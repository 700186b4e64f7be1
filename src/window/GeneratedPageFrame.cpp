/*
 * Stacks a page's header, title and further parts in one column layout, which the constructor
 * installs on the page. Parts appear in the order they are added, below the title. Sizes that
 * depend on the scale or the border are not set at construction: fit() supplies them and can be
 * called again whenever they change.
 */
#include "window/GeneratedPageFrame.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qw {

GeneratedPageFrame::GeneratedPageFrame(QWidget *page, QWidget *header, const QString &title, TitleWidth width)
    : column_(new QVBoxLayout(page)), title_(new QLabel(title, page))
{
    // A title that looks like markup is shown letter by letter.
    title_->setTextFormat(Qt::PlainText);
    column_->setSpacing(0);
    column_->addWidget(header);
    column_->addSpacing(partGap);
    // Left alignment keeps the label at its own text's width; no alignment lets it fill the
    // column.
    column_->addWidget(title_, 0, width == TitleWidth::text ? Qt::AlignLeft : Qt::Alignment());
}

void GeneratedPageFrame::addPart(QWidget *part, int gap, int stretch)
{
    addGap(gap);
    column_->addWidget(part, stretch);
}

void GeneratedPageFrame::addGap(int gap)
{
    if (gap > 0)
        column_->addSpacing(gap);
}

QScrollArea *GeneratedPageFrame::addScrollingList(QWidget *lines, Qt::ScrollBarPolicy horizontal)
{
    QScrollArea *area = makeListArea(lines, column_->parentWidget(), horizontal);
    // The stretch of 1 hands the list the height the other parts leave over.
    addPart(area, partGap, 1);
    return area;
}

QScrollArea *GeneratedPageFrame::makeListArea(QWidget *lines, QWidget *page, Qt::ScrollBarPolicy horizontal)
{
    auto *area = new QScrollArea(page);
    area->setWidget(lines);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // Tab passes the scroll area itself, which shows no focus; a click on the page still lets keys scroll it.
    area->setFocusPolicy(Qt::ClickFocus);
    area->setHorizontalScrollBarPolicy(horizontal);
    area->viewport()->setAutoFillBackground(false);
    // This has to follow setWidget(), which switches the fill on for the widget it is given; the
    // page's background would otherwise be covered.
    lines->setAutoFillBackground(false);
    return area;
}

void GeneratedPageFrame::addStretch()
{
    column_->addStretch(1);
}

void GeneratedPageFrame::fit(double pageBorderWidth, const Font &titleFont, double scaleFactor)
{
    column_->setContentsMargins(marginsFor(pageBorderWidth));
    // The size is worked out from the unscaled font each time, so repeated calls do not add up.
    title_->setFont(titleFont.withSize(titleFont.pointSize() * scaleFactor).toQFont());
}

QMargins GeneratedPageFrame::marginsFor(double pageBorderWidth)
{
    // A border narrower than partGap would make the top margin negative, hence the floor of 0.
    const int side = std::max(0, qRound(pageBorderWidth));
    return QMargins(side, std::max(0, qRound(pageBorderWidth - partGap)), side, 0);
}

} // namespace qw
