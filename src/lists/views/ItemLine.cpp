/*
 * Paints one item of a list page as a single row and answers clicks on its page number and file
 * name. reload() reads the item into content_, picks the fonts and has layoutFor() place the
 * parts; painting, the size hint and the mouse handlers then work from what was stored. So
 * content_ and fonts_ must be set before layoutRow(), while a resize only needs the row placed
 * again. The item may go before the line does, which is why it is read through item().
 */
#include "lists/views/ItemLine.h"

#include "items/FileReferenceFile.h"
#include "window/DottedLeader.h"
#include "model/FileReference.h"
#include "model/ParagraphItem.h"
#include "model/settings/DocumentDefaults.h"

#include <QFontMetricsF>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace qw {

namespace {

double itemTextWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

} // namespace

ItemLine::ItemLine(ParagraphItem *item, ListLineEnv env, QWidget *parent)
    : QWidget(parent), item_(item), env_(std::move(env))
{
    // Needed for mouseMoveEvent() to set the cursor while no button is held.
    setMouseTracking(true);
    // A line without an item is allowed: itemAlive_ stays null, item() returns null and the
    // content keeps its defaults.
    if (item_) {
        itemAlive_ = item_->changeNotifier();
        connect(itemAlive_.data(), &ObjectChangeNotifier::objectDidChange, this, &ItemLine::reload);
    }
    reload();
}

ItemLine::Fonts ItemLine::fontsFor(const ListLineEnv &env)
{
    const double scale = env.scale();
    const DocumentDefaults &defaults = env.defaults();
    const Font title = defaults.paragraphTitleFont();
    const Font legend = defaults.legendTextFont();
    // The title font keeps its own size times the scale, while the legend fonts take their sizes
    // from the constants: at scale 1.5 they are 16.5 and 15 points, whatever size the default
    // legend font has.
    return {title.withSize(title.pointSize() * scale).unbold().toQFont(), legend.withSize(legendPointSize * scale).toQFont(),
            legend.withSize(fileReferenceLegendPointSize * scale).toQFont()};
}

void ItemLine::reload()
{
    content_ = ItemLineContent::of(item());
    fonts_ = fontsFor(env_);
    layoutRow();
    // sizeHint() is computed from geometry_, so this has to come after layoutRow().
    updateGeometry();
    update();
}

void ItemLine::layoutRow()
{
    geometry_ = layoutFor(content_, fonts_, width());
}

// Moves x from left to right, each part starting where the last one ended, with elementGap between
// groups. The location and dash are placed even when they will not be drawn. The file name and
// colon stay empty rectangles for other items.
ItemLine::Geometry ItemLine::layoutFor(const ItemLineContent &content, const Fonts &fonts, double width)
{
    const QFontMetricsF titleMetrics(fonts.title);
    const QFont &legendFont = content.isFileReference ? fonts.smallLegend : fonts.legend;
    double rowHeight = std::max(titleMetrics.height(), QFontMetricsF(legendFont).height());
    // The file name is drawn in the full legend font, so the row must be high enough for that too.
    if (content.isFileReference)
        rowHeight = std::max(rowHeight, QFontMetricsF(fonts.legend).height());
    Geometry g;
    g.rowHeight = std::ceil(rowHeight);
    const auto place = [&](double &x, const QFont &font, const QString &text) {
        const double height = QFontMetricsF(font).height();
        const QRectF rect(x, (g.rowHeight - height) / 2, itemTextWidth(font, text), height);
        x = rect.right();
        return rect;
    };
    double x = 0;
    g.section = place(x, fonts.title, QString::number(content.sectionNumber) + QLatin1Char('.'));
    g.chapter = place(x, fonts.title, QString::number(content.chapterNumber) + QLatin1Char('.'));
    g.item = place(x, fonts.title, QString::number(content.itemNumber));
    x += elementGap;
    g.dash = place(x, fonts.title, QStringLiteral(" - "));
    x += elementGap;
    if (content.isFileReference) {
        g.fileName = place(x, fonts.legend, content.fileName);
        x += elementGap;
        g.colon = place(x, fonts.title, QStringLiteral(": "));
        x += elementGap;
    }
    g.legend = place(x, legendFont, content.shortLegend);
    x += elementGap;
    // The page number's column is the last pageLinkWidth points, or further right when the legend
    // leaves no room. With width 400 and x at 200, linkLeft is 370 and the leader runs from 200 to
    // 367; with x at 390, linkLeft is 393 and the leader is empty.
    const double linkLeft = std::max(x + elementGap, width - pageLinkWidth);
    g.leader = QRectF(x, 0, std::max(0.0, linkLeft - elementGap - x), g.rowHeight);
    const double numberWidth = itemTextWidth(fonts.title, QString::number(content.pageNumber));
    // Right-aligned in its column: a number 12 wide in a column at 370 stands from 388 to 400. A
    // number wider than the column starts at its left edge and runs over.
    g.pageLink = QRectF(linkLeft + std::max(0.0, pageLinkWidth - numberWidth), (g.rowHeight - titleMetrics.height()),
                        numberWidth, titleMetrics.height());
    g.baseline = g.rowHeight - titleMetrics.descent();
    return g;
}

QSize ItemLine::sizeHint() const
{
    // The width at which the leader shrinks to nothing, the two gaps being those on either side of
    // it. It does not depend on the current width, so resizing leaves the hint as it is.
    const double minimumWidth = geometry_.legend.right() + 2 * elementGap + pageLinkWidth;
    return QSize(int(std::ceil(minimumWidth)), int(std::ceil(geometry_.rowHeight + spacerBelow)));
}

void ItemLine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutRow();
}

void ItemLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette().color(QPalette::WindowText);
    const QColor link = palette().color(QPalette::Link);
    const auto draw = [&](const QRectF &rect, const QFont &font, const QString &string, const QColor &color) {
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, string);
    };
    // A missing part of the location is not drawn but keeps its room.
    if (content_.hasSection)
        draw(geometry_.section, fonts_.title, QString::number(content_.sectionNumber) + QLatin1Char('.'), text);
    if (content_.hasChapter) {
        draw(geometry_.chapter, fonts_.title, QString::number(content_.chapterNumber) + QLatin1Char('.'), text);
        draw(geometry_.item, fonts_.title, QString::number(content_.itemNumber), text);
        draw(geometry_.dash, fonts_.title, QStringLiteral(" - "), text);
    }
    if (content_.isFileReference) {
        draw(geometry_.fileName, fonts_.legend, content_.fileName, content_.fileIsReachable ? link : text);
        draw(geometry_.colon, fonts_.title, QStringLiteral(": "), text);
    }
    draw(geometry_.legend, content_.isFileReference ? fonts_.smallLegend : fonts_.legend, content_.shortLegend, text);
    paintDottedLeader(painter, geometry_.leader.left(), geometry_.leader.right(), geometry_.baseline, text);
    draw(geometry_.pageLink, fonts_.title, QString::number(content_.pageNumber), link);
}

void ItemLine::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    const bool overLink = geometry_.pageLink.contains(at) || (content_.isFileReference && geometry_.fileName.contains(at));
    setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ItemLine::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF at = event->position();
    if (geometry_.pageLink.contains(at))
        showItemHolder(item(), env_.document);
    else if (content_.isFileReference && geometry_.fileName.contains(at))
        openFile();
}

void ItemLine::openFile()
{
    // Also covers an item that is gone, since the cast of null gives null.
    auto *reference = dynamic_cast<FileReference *>(item());
    if (!reference)
        return;
    const auto confirm = [this](const QString &path) {
        return QMessageBox::question(this, QStringLiteral("Open File"),
                                     QStringLiteral("\"%1\" is a program or script. Do you want to run it?").arg(path))
               == QMessageBox::Yes;
    };
    if (const std::optional<Alert> alert = FileReferenceFile::openFile(reference, confirm))
        QMessageBox::warning(this, QString(), alert->messageText, QMessageBox::Ok);
}

} // namespace qw

#include "moc_ItemLine.cpp"
