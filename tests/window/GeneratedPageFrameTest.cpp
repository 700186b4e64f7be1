#include "window/GeneratedPageFrame.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace qw;

namespace {

// The border at the sides, 10 points less above (never negative), nothing below; half points round.
TEST(GeneratedPageFrame, MarginsFollowThePageBorder)
{
    struct Case
    {
        double border;
        QMargins margins;
    } cases[] = {
        {20, QMargins(20, 10, 20, 0)}, {10, QMargins(10, 0, 10, 0)},   {4, QMargins(4, 0, 4, 0)},
        {0, QMargins(0, 0, 0, 0)},     {-3, QMargins(0, 0, 0, 0)},     {14.6, QMargins(15, 5, 15, 0)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GeneratedPageFrame::marginsFor(c.border), c.margins) << c.border;
}

// Header, title and parts stand one below the other with their gaps; the title follows the scale, the
// list takes the height left over and scrolls only vertically.
TEST(GeneratedPageFrame, StacksHeaderTitleAndPartsWithTheirGaps)
{
    QWidget page;
    auto *header = new QWidget(&page);
    header->setFixedHeight(24);
    GeneratedPageFrame frame(&page, header, QStringLiteral("List of Tables"));
    auto *part = new QWidget(&page);
    part->setFixedHeight(30);
    frame.addPart(part, GeneratedPageFrame::partGap);
    auto *lines = new QWidget;
    QScrollArea *area = frame.addScrollingList(lines);
    frame.fit(20, Font(QStringLiteral("DejaVu Sans"), 18), 2);
    page.resize(400, 600);
    page.layout()->activate();

    EXPECT_EQ(frame.title()->text(), QStringLiteral("List of Tables"));
    EXPECT_EQ(frame.title()->font(), Font(QStringLiteral("DejaVu Sans"), 36).toQFont());
    EXPECT_EQ(header->geometry().topLeft(), QPoint(20, 10));
    EXPECT_EQ(frame.title()->y(), header->geometry().bottom() + 1 + GeneratedPageFrame::partGap);
    EXPECT_EQ(part->y(), frame.title()->geometry().bottom() + 1 + GeneratedPageFrame::partGap);
    EXPECT_EQ(area->y(), part->geometry().bottom() + 1 + GeneratedPageFrame::partGap);
    EXPECT_EQ(area->geometry().bottom() + 1, page.height());
    EXPECT_EQ(area->widget(), lines);
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

} // namespace
